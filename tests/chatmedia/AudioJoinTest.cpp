// Joining audio files by copying their packets, and reading their length.
#include "VoiceTestSupport.h"

#include "platform/media/AudioDuration.h"
#include "platform/media/AudioJoin.h"
#include "platform/media/WavFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class AudioJoinTest : public ::testing::Test
{
protected:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString m4a(const QString &name, const QVector<float> &samples)
    {
        const QString path = file(name);
        EXPECT_TRUE(writeM4a(path, samples));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(AudioJoinTest, TheJoinDecodesToThePiecesOneAfterTheOther)
{
    const QString a = m4a("a.m4a", tone(440, 1.0));
    const QString b = m4a("b.m4a", tone(880, 0.5));
    const QString out = file("out.m4a");
    ASSERT_EQ(joinAudioFiles({a, b}, out), 2);

    const QVector<float> joined = decodeAll(out);
    const qsizetype expected = 16000 + 8000;
    EXPECT_GE(joined.size(), expected - 16);
    EXPECT_LE(joined.size(), expected + aacFrame + 16) << "at most one frame per join";
    // 440 Hz in the first second, 880 Hz in the last quarter second.
    EXPECT_GT(toneAmplitude(joined, 3200, 8000, 440), 0.2);
    EXPECT_LT(toneAmplitude(joined, 3200, 8000, 880), 0.05);
    EXPECT_GT(toneAmplitude(joined, joined.size() - 4000, 3200, 880), 0.2);
    EXPECT_LT(toneAmplitude(joined, joined.size() - 4000, 3200, 440), 0.05);

    const auto format = streamFormat(out);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->codec, AV_CODEC_ID_AAC);
    EXPECT_EQ(format->rate, 22050);
    EXPECT_EQ(format->channels, 1);
    const auto seconds = audioFileDuration(out);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 1.5, 0.05 + 1024.0 / 22050);
    EXPECT_EQ(fileMode(out), 0600);
    EXPECT_EQ(filesIn(m_dir.path()), QStringList({"a.m4a", "b.m4a", "out.m4a"})) << "no temporary left";
}

// A middle piece that cannot be placed leaves no gap: the result is as long
// as the two others.
TEST_F(AudioJoinTest, PiecesThatCannotBePlacedAreLeftOutWithoutAGap)
{
    const QString a = m4a("a.m4a", tone(440, 1.0));
    const QString c = m4a("c.m4a", tone(880, 1.0));
    writeFile(file("text.m4a"), "not a sound file at all, only words");
    writeFile(file("empty.m4a"), "");
    WavWriter(file("pcm.wav")).append(tone(660, 1.0).constData(), 16000);
    const QString silentM4a = m4a("nothing.m4a", {});
    const struct {
        const char *what;
        QString path;
    } middles[] = {
        {"unreadable", file("text.m4a")},
        {"zero length file", file("empty.m4a")},
        {"missing", file("missing.m4a")},
        {"another coding", file("pcm.wav")},
        {"no samples", silentM4a},
    };
    for (const auto &middle : middles) {
        SCOPED_TRACE(middle.what);
        const QString out = file(QStringLiteral("out-%1.m4a").arg(middle.what));
        ASSERT_EQ(joinAudioFiles({a, middle.path, c}, out), 2);
        const QVector<float> joined = decodeAll(out);
        EXPECT_GE(joined.size(), 32000 - 16);
        EXPECT_LE(joined.size(), 32000 + aacFrame + 16);
        EXPECT_LT(toneAmplitude(joined, 0, joined.size(), 660), 0.02);
        EXPECT_GT(toneAmplitude(joined, joined.size() - 8000, 6400, 880), 0.2);
    }
}

TEST_F(AudioJoinTest, NothingPlacedLeavesNoFile)
{
    writeFile(file("text.m4a"), "words");
    writeFile(file("empty.m4a"), "");
    const QStringList before = filesIn(m_dir.path());
    EXPECT_EQ(joinAudioFiles({file("text.m4a"), file("empty.m4a"), file("missing.m4a")}, file("out.m4a")), 0);
    EXPECT_EQ(joinAudioFiles({}, file("out.m4a")), 0);
    EXPECT_EQ(filesIn(m_dir.path()), before);
}

TEST_F(AudioJoinTest, AWriteThatFailsLeavesTheOutputAsItWas)
{
    const QString a = m4a("a.m4a", tone(440, 2.0));
    const QString b = m4a("b.m4a", tone(880, 2.0));
    writeFile(file("out.m4a"), "before");
    {
        FileSizeLimit small(2048);
        EXPECT_EQ(joinAudioFiles({a, b}, file("out.m4a")), 0);
    }
    EXPECT_EQ(readFile(file("out.m4a")), "before");
    EXPECT_EQ(filesIn(m_dir.path()), QStringList({"a.m4a", "b.m4a", "out.m4a"}));
}

TEST_F(AudioJoinTest, DurationOfFiles)
{
    WavWriter(file("pcm.wav")).append(tone(660, 0.75).constData(), 12000);
    writeFile(file("text.m4a"), "words");
    writeFile(file("list.m3u8"), "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + QFile::encodeName(file("two.m4a")) + "\n#EXT-X-ENDLIST\n");
    const struct {
        QString path;
        std::optional<double> seconds;
        double within;
    } cases[] = {
        {m4a("two.m4a", tone(440, 2.0)), 2.0, 0.05},
        {m4a("short.m4a", tone(440, 0.3)), 0.3, 0.05},
        {file("pcm.wav"), 0.75, 0.001},
        {file("text.m4a"), std::nullopt, 0},
        {file("missing.m4a"), std::nullopt, 0},
        {file("list.m3u8"), std::nullopt, 0}, // a playlist naming a readable file is not followed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto seconds = audioFileDuration(c.path);
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (c.seconds)
            EXPECT_NEAR(*seconds, *c.seconds, c.within);
    }
}
