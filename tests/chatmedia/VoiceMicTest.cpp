// The voice microphone on a sound server of the test's own: what the source
// hears is encoded, its level measured, and an input that goes away ends the
// segment into a draft; without an input nothing records.
#include "SoundServer.h"
#include "VoiceTestSupport.h"

#include "chatmedia/ChatVoiceRecorder.h"
#include "chatmedia/VoiceMic.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/media/AudioDuration.h"
#include "platform/media/WavFile.h"
#include "support/TestSupport.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcorotask.h>

#include <algorithm>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

SoundServer *server = nullptr;

class VoiceMicTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = &SoundServer::shared(); }
    void SetUp() override { ASSERT_TRUE(server->isRunning()) << "the test's sound server did not start"; }
    void TearDown() override { m_player.waitForFinished(30000); }

    QString wav(const QString &name, const QVector<float> &samples)
    {
        const QString path = server->dir() + "/" + name;
        WavWriter(path).append(samples.constData(), samples.size());
        return path;
    }
    // Plays into the source without waiting for the end.
    void startPlaying(const QString &file)
    {
        m_player.start(QStringLiteral("paplay"), {"--device=virt", file});
        ASSERT_TRUE(m_player.waitForStarted(5000));
    }
    // Gone from the program's list of inputs too: Qt 6.4's sound server input
    // waits forever on a source that went away between the list and the open.
    static void takeInputAway()
    {
        ASSERT_TRUE(server->pactl({"unload-module", "module-remap-source"}));
        ASSERT_TRUE(test::waitFor([] {
            const auto inputs = QMediaDevices::audioInputs();
            return std::none_of(inputs.begin(), inputs.end(),
                                [](const QAudioDevice &d) { return d.id() == QByteArrayLiteral("mic"); });
        }, 10000));
    }
    static void bringInputBack()
    {
        server->pactl({"load-module", "module-remap-source", "source_name=mic", "master=virt.monitor", "channels=1"});
        server->pactl({"set-default-source", "mic"});
    }

    QProcess m_player;
};

QVector<float> square(double seconds)
{
    QVector<float> s(qsizetype(seconds * voiceRate));
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = (i / 20) % 2 ? -1.0f : 1.0f;
    return s;
}

} // namespace

TEST_F(VoiceMicTest, WritesAacThatDecodesAsLongAsWhatWasFed)
{
    const QString spoken = wav("tone.wav", tone(440, 1.5));
    VoiceMic mic;
    mic.prewarm();
    const std::optional<QString> path = QCoro::waitFor(mic.startSegment());
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(Paths::scratchDir()).absoluteFilePath());
    EXPECT_EQ(fileMode(*path), 0600);
    ASSERT_TRUE(server->play(spoken));
    const double seconds = mic.stopSegment();
    EXPECT_EQ(mic.meter(), 0);
    EXPECT_EQ(mic.stopSegment(), 0) << "nothing live any more";

    const auto format = streamFormat(*path);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->codec, AV_CODEC_ID_AAC);
    EXPECT_EQ(format->rate, 22050);
    EXPECT_EQ(format->channels, 1);
    const QVector<float> decoded = decodeAll(*path);
    EXPECT_NEAR(double(decoded.size()) / voiceRate, seconds, 0.05);
    EXPECT_NEAR(audioFileDuration(*path).value_or(-1), seconds, 0.05);
    EXPECT_GE(seconds, 1.5);
    int hearing = 0;
    for (qsizetype i = 0; i + 800 <= decoded.size(); i += 800)
        hearing += toneAmplitude(decoded, i, 800, 440) > 0.2 ? 1 : 0;
    EXPECT_GE(hearing, 25) << "the tone is in the file (25 of its 30 windows of 50 ms)";
}

// A tone whose RMS is -20 dBFS reads 0.6; a full-scale square 1.0.
TEST_F(VoiceMicTest, TheLevelFollowsTheRule)
{
    VoiceMic mic;
    ASSERT_TRUE(QCoro::waitFor(mic.startSegment()));
    ASSERT_TRUE(server->play(wav("silence.wav", QVector<float>(8000, 0.0f))));
    EXPECT_EQ(mic.meter(), 0) << "silence";
    startPlaying(wav("tone20.wav", tone(400, 3.0, 0.1 * std::sqrt(2.0))));
    EXPECT_TRUE(test::waitFor([&] { return std::fabs(mic.meter() - 0.6) < 0.02; }, 10000)) << mic.meter();
    m_player.waitForFinished(10000);
    startPlaying(wav("full.wav", square(3.0)));
    EXPECT_TRUE(test::waitFor([&] { return mic.meter() > 0.995; }, 10000)) << mic.meter();
    mic.stopSegment();
    EXPECT_EQ(mic.meter(), 0);
}

TEST_F(VoiceMicTest, NoInputGivesNoSegmentAndTheDiagnosticsLine)
{
    QMutex lock;
    QStringList lines;
    platform::setLogSink([&](const QString &line) {
        QMutexLocker hold(&lock);
        lines << line;
    });
    takeInputAway();
    const QStringList before = filesIn(Paths::scratchDir());
    {
        VoiceMic mic;
        mic.arm(false);
        EXPECT_FALSE(QCoro::waitFor(mic.startSegment()));
        EXPECT_EQ(mic.meter(), 0);
    }
    platform::setLogSink({});
    bringInputBack();
    EXPECT_TRUE(lines.contains("запись: голос: запись не пошла")) << lines.join("\n").toStdString();
    EXPECT_EQ(filesIn(Paths::scratchDir()), before) << "no file left behind";
}

TEST_F(VoiceMicTest, AnInputThatGoesAwayLeavesADraftOfWhatWasRecorded)
{
    const QString long440 = wav("long.wav", tone(440, 30.0));
    ChatVoiceRecorder rec;
    QSignalSpy interrupted(&rec, &ChatVoiceRecorder::interrupted);
    ASSERT_TRUE(QCoro::waitFor(rec.start()));
    startPlaying(long440);
    ASSERT_TRUE(test::waitFor([&] { return rec.level() > 0.3 && rec.mic().liveSeconds() > 1.0; }, 20000))
        << "the tone reaches the microphone";
    takeInputAway();
    EXPECT_TRUE(test::waitFor([&] { return interrupted.count() == 1; }, 10000));
    m_player.kill();
    bringInputBack();
    EXPECT_FALSE(rec.recording());
    ASSERT_TRUE(rec.paused());
    const QString draft = rec.draft().toLocalFile();
    ASSERT_TRUE(QFile::exists(draft));
    const QVector<float> decoded = decodeAll(draft);
    ASSERT_GT(decoded.size(), voiceRate) << "what came before the input went";
    EXPECT_NEAR(double(decoded.size()) / voiceRate, rec.elapsed(), 0.05);
    EXPECT_GT(toneAmplitude(decoded, decoded.size() - 8000, 6400, 440), 0.1);
    EXPECT_FALSE(rec.stopAndTake(true));
    EXPECT_FALSE(QFile::exists(draft));
}
