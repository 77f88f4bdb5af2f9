#include "CaptureTrack.h"
#include "WavCheck.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using dunmar::bridge::CaptureTrack;
using dunmar::bridge::WavTrack;

namespace {

struct Track : ::testing::Test
{
    QTemporaryDir dir;
    double now = 0;
    CaptureTrack track {[this] { return now; }};
    std::string path() const { return (dir.path() + QStringLiteral("/t.wav")).toStdString(); }
    QJsonObject status() const { return QJsonDocument::fromJson(track.status().toUtf8()).object(); }
    dunmar::test::WavRead file() const { return dunmar::test::readWav(dunmar::test::readFile(QString::fromStdString(path()))); }
    std::vector<int16_t> block = std::vector<int16_t>(800, 1000);
};

TEST_F(Track, StatusBeforeAnyCaptureIsAllZero)
{
    EXPECT_EQ(track.status(), QStringLiteral(R"({"buffers":0,"error":"","restarts":0,"seconds":0})"));
}

// The first block at t: silence only when t less the block's own length is
// more than half a second.
TEST_F(Track, LateFirstBlockStartsWithSilence)
{
    struct Case { double at; int64_t silence; } cases[] = {
        {0.5, 0},        // 8000 expected, 800 of them in the block: 7200 behind
        {0.5625, 0},     // 9000 − 800 = 8200 behind, just past the limit
        {0.75, 11200},   // 12000 − 800
    };
    for (const auto &c : cases) {
        now = 0;
        ASSERT_TRUE(track.begin(path(), true));
        now = c.at;
        track.add(block.data(), int64_t(block.size()));
        track.end();
        const auto wav = file();
        ASSERT_TRUE(wav.valid) << c.at;
        const int64_t silence = c.at == 0.5625 ? 8200 : c.silence;
        ASSERT_EQ(wav.samples.size(), silence + 800) << c.at;
        EXPECT_EQ(wav.samples[0], silence > 0 ? 0 : 1000);
        EXPECT_EQ(wav.samples.back(), 1000);
        EXPECT_EQ(status().value(QStringLiteral("buffers")).toInt(), 1);
        EXPECT_DOUBLE_EQ(status().value(QStringLiteral("seconds")).toDouble(), (silence + 800) / 16000.0);
    }
}

TEST_F(Track, PauseDropsAudioAndLeavesNoSilence)
{
    ASSERT_TRUE(track.begin(path(), true));
    std::vector<int16_t> tenth(1600, 7);
    now = 0.1;
    track.add(tenth.data(), 1600);
    track.pause();
    now = 5;
    track.add(tenth.data(), 1600);      // dropped, not counted
    track.pause();                      // a second pause keeps the first time
    now = 10.1;
    track.resume();                     // 10 s paused
    track.resume();                     // harmless
    now = 10.2;
    track.add(tenth.data(), 1600);      // expected 3200 = written 1600 + 1600
    EXPECT_EQ(status().value(QStringLiteral("buffers")).toInt(), 2);
    track.end();
    EXPECT_EQ(file().samples.size(), 3200);
}

TEST_F(Track, NewCaptureResetsCountersAndStopKeepsThem)
{
    ASSERT_TRUE(track.begin(path(), true));
    now = 0.05;
    track.add(block.data(), 800);
    track.countRestart();
    track.setError(QStringLiteral("x"));
    track.end();
    track.end();
    EXPECT_EQ(track.status(), QStringLiteral(R"({"buffers":1,"error":"x","restarts":1,"seconds":0.05})"));
    ASSERT_TRUE(track.begin(path(), true));
    EXPECT_EQ(track.status(), QStringLiteral(R"({"buffers":0,"error":"","restarts":0,"seconds":0})"));
}

TEST(WavTrackTest, RefusesExistingFilesAndLinksUnlessReplacing)
{
    QTemporaryDir dir;
    const QString existing = dir.path() + QStringLiteral("/old.wav");
    dunmar::test::writeFile(existing, "keep");
    WavTrack wav;
    EXPECT_FALSE(wav.create(existing.toStdString(), false));
    EXPECT_EQ(dunmar::test::readFile(existing), QByteArray("keep"));

    const QString link = dir.path() + QStringLiteral("/link.wav");
    ASSERT_TRUE(QFile::link(existing, link));
    EXPECT_FALSE(wav.create(link.toStdString(), true));
    EXPECT_EQ(dunmar::test::readFile(existing), QByteArray("keep"));

    ASSERT_TRUE(wav.create(existing.toStdString(), true));
    const int16_t s[3] = {1, -1, 2};
    ASSERT_TRUE(wav.write(s, 3));
    // Valid at every point, before close.
    const auto read = dunmar::test::readWav(dunmar::test::readFile(existing));
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.samples, (QVector<int16_t> {1, -1, 2}));
}

} // namespace
