#include "meetings/CallMix.h"
#include "platform/media/WavFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

void writeWav(const QString &path, std::vector<float> samples)
{
    WavWriter w(path);
    w.append(samples.data(), qsizetype(samples.size()));
}

} // namespace

TEST(CallMix, SumsAlignedTracksAndKeepsTheMicrophoneLength)
{
    test::ScopedHome home;
    const QString mic = home.path() + "/mic.wav", sys = home.path() + "/sys.wav";
    std::vector<float> m(32000, 0.25f);
    m[10] = 0.5f;
    std::vector<float> s(16000, 0.125f);
    s[10] = 0.6f; // 1.1 compressed
    writeWav(mic, m);
    writeWav(sys, s);
    EXPECT_EQ(mixCallTrack(sys, mic), true);
    const QVector<float> out = readWavSamples(mic);
    ASSERT_EQ(out.size(), 32000) << "the microphone's length";
    EXPECT_NEAR(out[0], 0.375f, 1.0 / 32768);
    EXPECT_NEAR(out[10], 0.9f + 0.1f * std::tanh(2.0f), 3.0 / 32768);
    EXPECT_LT(out[10], 1.0f);
    EXPECT_NEAR(out[20000], 0.25f, 1.0 / 32768) << "past the system track the microphone passes";
    EXPECT_TRUE(QDir(home.path()).entryList({"mix-*"}).isEmpty());
}

TEST(CallMix, SilentEmptyOrForeignTracksLeaveTheMicrophone)
{
    test::ScopedHome home;
    const QString mic = home.path() + "/mic.wav", sys = home.path() + "/sys.wav";
    writeWav(mic, std::vector<float>(1600, 0.25f));
    const QByteArray before = test::readFile(mic);
    writeWav(sys, std::vector<float>(1600, 0.001f));
    EXPECT_EQ(mixCallTrack(sys, mic), false) << "silent";
    writeWav(sys, {});
    EXPECT_EQ(mixCallTrack(sys, mic), false) << "empty";
    QByteArray foreign = wav::header(3200) + QByteArray(3200, '\1');
    qToLittleEndian<quint32>(44100, foreign.data() + 24);
    test::writeFile(sys, foreign);
    EXPECT_FALSE(mixCallTrack(sys, mic).has_value()) << "44.1 kHz";
    EXPECT_EQ(test::readFile(mic), before);
    EXPECT_TRUE(QDir(home.path()).entryList({"mix-*"}).isEmpty());
}

TEST(CallMix, SumsAndSoftLimitByTheRule)
{
    test::ScopedHome home;
    const QString mic = home.path() + "/mic.wav", sys = home.path() + "/sys.wav";
    struct Case {
        float mic, system, expected;
    };
    const QList<Case> cases = {
        {0.5f, 0.5f, 0.9f + 0.1f * std::tanh(1.0f)},
        {0.3f, 0.2f, 0.5f},
        {-0.6f, -0.6f, -(0.9f + 0.1f * std::tanh(3.0f))},
    };
    for (const Case &k : cases) {
        writeWav(mic, std::vector<float>(1000, k.mic));
        writeWav(sys, std::vector<float>(3000, k.system)); // longer: cut to the microphone
        QString error;
        EXPECT_EQ(mixCallTrack(sys, mic, &error), true) << error.toStdString();
        const QVector<float> out = readWavSamples(mic);
        ASSERT_EQ(out.size(), 1000);
        EXPECT_NEAR(out[500], k.expected, 2.0 / 32768) << k.mic << " + " << k.system;
    }
}

// A stereo track is no recording: the mix says so and the microphone stays.
TEST(CallMix, AStereoTrackIsRefusedWithItsReason)
{
    test::ScopedHome home;
    const QString mic = home.path() + "/mic.wav", sys = home.path() + "/sys.wav";
    writeWav(mic, std::vector<float>(1600, 0.25f));
    const QByteArray before = test::readFile(mic);
    QByteArray stereo = wav::header(6400) + QByteArray(6400, '\7');
    qToLittleEndian<quint16>(2, stereo.data() + 22);
    test::writeFile(sys, stereo);
    QString error;
    EXPECT_FALSE(mixCallTrack(sys, mic, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("формат дорожки"));
    EXPECT_EQ(test::readFile(mic), before);
}

// A system track counts as silent while its loudest sample is at most 0.002
// of full scale: 65/32768 is, 66/32768 is not.
TEST(CallMix, TheSilenceThresholdOfTheSystemTrack)
{
    test::ScopedHome home;
    const QString mic = home.path() + "/mic.wav", sys = home.path() + "/sys.wav";
    for (const auto &[level, mixed] : {std::pair(65, false), std::pair(66, true)}) {
        writeWav(mic, std::vector<float>(1600, 0.25f));
        const QByteArray before = test::readFile(mic);
        std::vector<float> track(1600, 0.0f);
        track[800] = float(level) / 32767.0f; // written as exactly `level`
        writeWav(sys, track);
        EXPECT_EQ(mixCallTrack(sys, mic), mixed) << level;
        EXPECT_EQ(test::readFile(mic) == before, !mixed) << level;
    }
}

// Past the first block of 65 536 frames the two tracks are still summed to the end.
TEST(CallMix, TheLastBlockIsMixedToo)
{
    test::ScopedHome home;
    const QString mic = home.path() + "/mic.wav", sys = home.path() + "/sys.wav";
    const qsizetype frames = 65536 + 100;
    writeWav(mic, std::vector<float>(size_t(frames), 0.25f));
    writeWav(sys, std::vector<float>(size_t(frames), 0.125f));
    EXPECT_EQ(mixCallTrack(sys, mic), true);
    const QVector<float> out = readWavSamples(mic);
    ASSERT_EQ(out.size(), frames);
    EXPECT_NEAR(out[65535], 0.375f, 2.0 / 32768);
    EXPECT_NEAR(out[65536], 0.375f, 2.0 / 32768);
    EXPECT_NEAR(out[frames - 1], 0.375f, 2.0 / 32768);
}
