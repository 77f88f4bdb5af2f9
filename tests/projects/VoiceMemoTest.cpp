#include "ProjectsTestSupport.h"

#include "meetings/AudioCapture.h"
#include "platform/media/AudioDecoder.h"
#include "platform/Log.h"
#include "projects/VoiceMemo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// Feeds `samples` 16 kHz float samples of a 440 Hz tone into the take.
void feed(VoiceMemo &memo, int samples)
{
    std::vector<float> block(1600);
    for (int fed = 0; fed < samples; fed += int(block.size())) {
        const int n = std::min<int>(int(block.size()), samples - fed);
        for (int i = 0; i < n; ++i)
            block[size_t(i)] = 0.3f * float(std::sin(2 * M_PI * 440 * (fed + i) / 16000.0));
        memo.capture()->tap(reinterpret_cast<const char *>(block.data()), n * 4);
    }
}

qsizetype decodedFrames(const QString &path)
{
    AudioDecoder decoder(path);
    EXPECT_EQ(decoder.failure(), AudioDecoder::Failure::None) << decoder.errorString().toStdString();
    qsizetype frames = 0;
    for (QVector<float> block = decoder.read(4096); !block.isEmpty(); block = decoder.read(4096))
        frames += block.size();
    return frames;
}

} // namespace

// Takes of 0.9 s and 1.0 s fed into the capture's tap (no sound server):
// the shorter gives nothing and leaves no file, the longer is a memo.
TEST(VoiceMemo, ATakeIsKeptFromOneSecond)
{
    platform::setLogSink([](const QString &) {});
    ScopedHome home;
    ScopedVirtualClock clock;
    const QString folder = home.path();
    const struct {
        int samples; // at 16 kHz
        bool kept;
    } takes[] = {{14400, false}, {16000, true}};
    for (const auto &t : takes) {
        clock->setNow(utc(2026, 6, 10, 15, 30));
        VoiceMemo memo;
        ASSERT_TRUE(memo.startArmed(folder, AudioCapture::targetFormat()));
        EXPECT_TRUE(memo.recording());
        EXPECT_EQ(memo.started(), utc(2026, 6, 10, 15, 30));
        feed(memo, t.samples);
        clock->setNow(utc(2026, 6, 10, 15, 31));
        const std::optional<Project::Attachment> a = memo.stop();
        EXPECT_FALSE(memo.recording());
        EXPECT_EQ(memo.started(), utc(2026, 6, 10, 15, 30)) << "stop leaves the start time";
        ASSERT_EQ(a.has_value(), t.kept) << t.samples;
        if (!a) {
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "the short take left no file";
            continue;
        }
        EXPECT_EQ(a->kind, Project::Attachment::Kind::Voice);
        EXPECT_EQ(a->id, memo.id());
        EXPECT_EQ(a->file, json::fromUuid(a->id) + ".m4a");
        EXPECT_EQ(a->name, "Голосовое");
        EXPECT_DOUBLE_EQ(*a->duration, 1.0);
        EXPECT_EQ(a->createdAt, utc(2026, 6, 10, 15, 31));
        EXPECT_FALSE(a->remoteKey);
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(a->file)));
    }
    platform::setLogSink({});
}

// The stored memo is AAC in MPEG-4: FFmpeg reads it back at the length
// recorded, within 50 ms.
TEST(VoiceMemo, TheStoredMemoDecodesToItsLength)
{
    platform::setLogSink([](const QString &) {});
    ScopedHome home;
    const int lengths[] = {16000, 37000, 80000}; // 1 s, 2.3125 s, 5 s
    for (const int samples : lengths) {
        VoiceMemo memo;
        ASSERT_TRUE(memo.startArmed(home.path(), AudioCapture::targetFormat()));
        feed(memo, samples);
        const std::optional<Project::Attachment> a = memo.stop();
        ASSERT_TRUE(a);
        const QString path = QDir(home.path()).filePath(a->file);
        EXPECT_EQ(readFile(path).mid(4, 4), "ftyp");
        const double decoded = double(decodedFrames(path)) / 16000;
        EXPECT_NEAR(decoded, samples / 16000.0, 0.05) << samples;
        EXPECT_NEAR(*a->duration, samples / 16000.0, 1e-9);
    }
    platform::setLogSink({});
}

TEST(VoiceMemo, TwoMemosGetTheirOwnIdsAndFiles)
{
    ScopedHome home;
    VoiceMemo memo;
    EXPECT_FALSE(memo.stop()) << "nothing runs on a fresh recorder";
    EXPECT_FALSE(memo.recording());
    std::optional<Project::Attachment> first, second;
    ASSERT_TRUE(memo.startArmed(home.path(), AudioCapture::targetFormat()));
    feed(memo, 16000);
    first = memo.stop();
    ASSERT_TRUE(memo.startArmed(home.path(), AudioCapture::targetFormat()));
    feed(memo, 16000);
    second = memo.stop();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    EXPECT_NE(first->file, second->file);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);
}

// A take still running when the recorder goes is deleted.
TEST(VoiceMemo, ATakeRunningWhenTheRecorderGoesIsDeleted)
{
    ScopedHome home;
    {
        VoiceMemo memo;
        ASSERT_TRUE(memo.startArmed(home.path(), AudioCapture::targetFormat()));
        feed(memo, 16000);
    }
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

// A folder that cannot take the file: the error under the controls, and
// the next start clears it before it tries again.
TEST(VoiceMemo, AFailedStartSaysWhyAndTheNextStartClearsIt)
{
    platform::setLogSink([](const QString &) {});
    ScopedHome home;
    VoiceMemo memo;
    EXPECT_FALSE(memo.startArmed(QDir(home.path()).filePath("нет/такой"), AudioCapture::targetFormat()));
    EXPECT_FALSE(memo.recording());
    EXPECT_EQ(memo.error(), "Не получилось записать: Не удалось создать файл записи");
    ASSERT_TRUE(memo.startArmed(home.path(), AudioCapture::targetFormat()));
    EXPECT_EQ(memo.error(), "");
    memo.stop();
    platform::setLogSink({});
}
