// The call recorder on its own: both directions reduced to 16 kHz, spooled
// by its drain, and summed into one WAV.
#include "calls/CallRecorder.h"

#include "platform/Paths.h"
#include "platform/media/WavFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

constexpr int recorderInRate = 48000;
constexpr int recorderFrame = 480; // 10 ms at 48 kHz

std::vector<qint16> recorderTone(double hertz, int count, int startSample, double amplitude = 8000)
{
    std::vector<qint16> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = qint16(amplitude * std::sin(2 * std::numbers::pi * hertz * (startSample + i) / recorderInRate));
    return out;
}

// The amplitude of one frequency in a stretch of a 16 kHz recording (Goertzel).
double recorderAmplitude(const QVector<float> &x, double hertz, qsizetype from, qsizetype to)
{
    const double w = 2 * std::numbers::pi * hertz / CallRecorder::rate;
    double s1 = 0, s2 = 0;
    for (qsizetype i = from; i < to; ++i) {
        const double s = x[i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(to - from);
}

qint64 spooledSamples(const QString &path)
{
    return QFileInfo(path).size() / 4;
}

// Pushes one second at a time, each followed by the drain taking it, so the
// rings never fill: `mic` and `remote` give the frames of second s.
struct RecorderFeed {
    CallRecorder &r;
    qint64 spooled = 0;
    void second(int s, double micHertz, double remoteHertz)
    {
        for (int f = 0; f < recorderInRate / recorderFrame; ++f) {
            const int at = s * recorderInRate + f * recorderFrame;
            const auto mic = recorderTone(micHertz, recorderFrame, at);
            const auto remote = recorderTone(remoteHertz, recorderFrame, at);
            r.pushMic(mic.data(), recorderFrame, recorderInRate);
            r.pushRemote(remote.data(), recorderFrame, recorderInRate);
        }
        spooled += CallRecorder::rate;
        ASSERT_TRUE(test::waitFor(
            [&] { return spooledSamples(r.micPath()) == spooled && spooledSamples(r.remotePath()) == spooled; },
            20000));
    }
};

// Beside the scratch folder, so the engine's tests find only their own files in it.
QString recorderDestination(const char *name)
{
    const QString dir = QDir(Paths::cacheDir()).filePath(QStringLiteral("recorder-tests"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QString::fromLatin1(name));
}

TEST(CallRecorder, BothSidesEndUpInOneSixteenKilohertzMonoFile)
{
    auto r = CallRecorder::create();
    ASSERT_TRUE(r);
    RecorderFeed feed{*r};
    for (int s = 0; s < 3; ++s)
        feed.second(s, 440, 660);
    const QString out = recorderDestination("both.wav");
    const auto seconds = r->finish(out);
    ASSERT_TRUE(seconds);
    EXPECT_DOUBLE_EQ(*seconds, 3.0);

    const auto info = readWavInfo(out);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isRecordingFormat());
    EXPECT_EQ(info->frames, 48000);
    const QVector<float> x = readWavFrames(out, 0, info->frames);
    ASSERT_EQ(x.size(), 48000);
    // 8000 / 32768 = 0.244 each; averaging three input samples keeps over 99.7 % of both tones.
    EXPECT_NEAR(recorderAmplitude(x, 440, 0, x.size()), 0.2437, 0.005);
    EXPECT_NEAR(recorderAmplitude(x, 660, 0, x.size()), 0.2435, 0.005);
    EXPECT_LT(recorderAmplitude(x, 1000, 0, x.size()), 0.002);
}

TEST(CallRecorder, AMutedMicrophoneRecordsSilenceAndKeepsTime)
{
    auto r = CallRecorder::create();
    ASSERT_TRUE(r);
    RecorderFeed feed{*r};
    feed.second(0, 440, 660);
    r->setMicMuted(true);
    feed.second(1, 440, 660);
    r->setMicMuted(false);
    feed.second(2, 440, 660);
    const QString out = recorderDestination("muted.wav");
    ASSERT_EQ(r->finish(out), std::optional<double>(3.0));
    const QVector<float> x = readWavFrames(out, 0, 48000);
    ASSERT_EQ(x.size(), 48000);
    const struct {
        int second;
        bool mic;
    } rows[] = {{0, true}, {1, false}, {2, true}};
    for (const auto &row : rows) {
        const qsizetype from = row.second * 16000, to = from + 16000;
        if (row.mic)
            EXPECT_NEAR(recorderAmplitude(x, 440, from, to), 0.2437, 0.005) << row.second;
        else
            EXPECT_LT(recorderAmplitude(x, 440, from, to), 0.002) << row.second;
        EXPECT_NEAR(recorderAmplitude(x, 660, from, to), 0.2435, 0.005) << row.second;
    }
}

TEST(CallRecorder, APauseLeavesBothTracksAligned)
{
    // Ten-millisecond frames with a level of their own on each side; frames
    // 30 to 59 come while paused. Each 160-sample block of the file must be
    // the sum of one frame pair, in order, without the paused ones.
    const auto micLevel = [](int k) { return 100 * (k % 7 + 1); };
    const auto remoteLevel = [](int k) { return 1000 * (k % 5 + 1); };
    auto r = CallRecorder::create();
    ASSERT_TRUE(r);
    for (int k = 0; k < 100; ++k) {
        r->setPaused(k >= 30 && k < 60);
        const std::vector<qint16> mic(recorderFrame, qint16(micLevel(k))), remote(recorderFrame, qint16(remoteLevel(k)));
        r->pushMic(mic.data(), recorderFrame, recorderInRate);
        r->pushRemote(remote.data(), recorderFrame, recorderInRate);
    }
    const QString out = recorderDestination("paused.wav");
    ASSERT_EQ(r->finish(out), std::optional<double>(0.7)); // 70 frames of 160 samples
    const auto info = readWavInfo(out);
    ASSERT_TRUE(info);
    const QByteArray bytes = test::readFile(out).mid(info->dataStart);
    ASSERT_EQ(bytes.size(), 70 * 160 * 2);
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    int wrong = 0;
    for (int block = 0; block < 70; ++block) {
        const int k = block < 30 ? block : block + 30;
        // The sum written as 16 bits: round((m + r) / 32768 * 32767), within one step of m + r.
        const int sum = micLevel(k) + remoteLevel(k);
        for (int i = 0; i < 160; ++i)
            wrong += std::abs(samples[block * 160 + i] - sum) > 1;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CallRecorder, RateReductionAveragesAnyInputRate)
{
    const struct {
        double rate;
        int count;
        qint64 frames;
    } rows[] = {{48000, 4800, 1600}, {44100, 4410, 1600}, {16000, 1600, 1600}, {32000, 320, 160}};
    for (const auto &row : rows) {
        auto r = CallRecorder::create();
        ASSERT_TRUE(r);
        const std::vector<qint16> level(row.count, 16384); // half scale
        r->pushMic(level.data(), row.count, row.rate);
        const QString out = recorderDestination("rate.wav");
        ASSERT_EQ(r->finish(out), std::optional<double>(row.frames / 16000.0)) << row.rate;
        const QVector<float> x = readWavFrames(out, 0, row.frames);
        ASSERT_EQ(x.size(), row.frames) << row.rate;
        // 0.5 written as round(0.5 * 32767) = 16384, read back as 16384 / 32768.
        EXPECT_FLOAT_EQ(x.front(), 0.5f) << row.rate;
        EXPECT_FLOAT_EQ(x.back(), 0.5f) << row.rate;
    }
}

TEST(CallRecorder, LoudSidesClipAndAShortRemoteCountsAsSilence)
{
    auto r = CallRecorder::create();
    ASSERT_TRUE(r);
    const std::vector<qint16> loud(4800, 30000), low(4800, -30000);
    r->pushMic(loud.data(), 4800, recorderInRate);    // 1600 samples of 0.9155
    r->pushMic(low.data(), 4800, recorderInRate);     // 1600 of -0.9155
    r->pushMic(loud.data(), 4800, recorderInRate);    // 1600 of 0.9155, alone
    r->pushRemote(loud.data(), 4800, recorderInRate); // with the first: 1.83, clipped to 1
    r->pushRemote(low.data(), 4800, recorderInRate);  // with the second: -1.83, clipped to -1
    const QString out = recorderDestination("clip.wav");
    ASSERT_EQ(r->finish(out), std::optional<double>(0.3));
    const auto info = readWavInfo(out);
    ASSERT_TRUE(info);
    const QByteArray bytes = test::readFile(out).mid(info->dataStart);
    ASSERT_EQ(bytes.size(), 4800 * 2);
    const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
    EXPECT_EQ(s[0], 32767);
    EXPECT_EQ(s[1599], 32767);
    EXPECT_EQ(s[1600], -32768);
    EXPECT_EQ(s[3199], -32768);
    // 30000 / 32768 * 32767 = 29999.08, rounded.
    EXPECT_EQ(s[3200], 29999);
    EXPECT_EQ(s[4799], 29999);
}

TEST(CallRecorder, SpoolsArePrivateAndGoOnceFinished)
{
    struct Case {
        const char *name;
        bool push;
        std::optional<double> seconds;
    };
    for (const Case &c : {Case{"nothing recorded", false, std::nullopt}, Case{"a tenth of a second", true, 0.1}}) {
        auto r = CallRecorder::create();
        ASSERT_TRUE(r) << c.name;
        const QString scratch = QFileInfo(Paths::scratchDir()).canonicalFilePath();
        for (const QString &path : {r->micPath(), r->remotePath()}) {
            EXPECT_EQ(QFileInfo(path).canonicalPath(), scratch) << c.name;
            EXPECT_EQ(test::fileMode(path), 0600) << c.name;
        }
        EXPECT_EQ(test::fileMode(scratch), 0700) << c.name;
        if (c.push) {
            const auto tone = recorderTone(440, 4800, 0);
            r->pushMic(tone.data(), 4800, recorderInRate);
        }
        const QString out = recorderDestination("spool.wav");
        EXPECT_EQ(r->finish(out), c.seconds) << c.name;
        EXPECT_FALSE(QFileInfo::exists(r->micPath())) << c.name;
        EXPECT_FALSE(QFileInfo::exists(r->remotePath())) << c.name;
        if (c.seconds) {
            EXPECT_EQ(test::fileMode(out), 0600) << c.name;
        }
        // Afterwards pushes are dropped and a second finish gives nothing.
        const auto late = recorderTone(440, 480, 0);
        r->pushMic(late.data(), 480, recorderInRate);
        EXPECT_EQ(r->finish(out), std::nullopt) << c.name;
        QFile::remove(out);
    }
}

TEST(CallRecorder, ARecorderDroppedUnfinishedLeavesNoSpool)
{
    QString mic, remote;
    {
        auto r = CallRecorder::create();
        ASSERT_TRUE(r);
        mic = r->micPath();
        remote = r->remotePath();
        ASSERT_TRUE(QFileInfo::exists(mic));
    }
    EXPECT_FALSE(QFileInfo::exists(mic));
    EXPECT_FALSE(QFileInfo::exists(remote));
}

} // namespace
} // namespace dunmar::calls
