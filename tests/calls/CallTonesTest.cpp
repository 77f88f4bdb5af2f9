#include "calls/CallTones.h"

#include "meetings/SoundServer.h"
#include "platform/media/WavFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSoundEffect>
#include <QtEndian>

#include <cmath>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using Kind = CallTones::Kind;
using Effect = CallTones::Effect;

// A mono 16-bit PCM file at any rate, header written out by hand.
void writeWav(const QString &path, int rate, const QList<qint16> &samples)
{
    QByteArray b;
    const auto put16 = [&b](quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) { put16(quint16(v & 0xffff)); put16(quint16(v >> 16)); };
    const quint32 data = quint32(samples.size() * 2);
    b += "RIFF";
    put32(36 + data);
    b += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(quint32(rate));
    put32(quint32(rate * 2));
    put16(2);
    put16(16);
    b += "data";
    put32(data);
    for (qint16 s : samples)
        put16(quint16(s));
    test::writeFile(path, b);
}

double rms(const QVector<float> &s, qsizetype from, qsizetype to)
{
    double sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The amplitude of one frequency in a block of samples (Goertzel).
double amplitudeAt(const float *s, int n, double frequency, int rate)
{
    const double w = 2 * M_PI * frequency / rate;
    const double k = 2 * std::cos(w);
    double a = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        const double c = s[i] + k * a - b;
        b = a;
        a = c;
    }
    return 2 * std::sqrt(std::max(0.0, a * a + b * b - k * a * b)) / n;
}

// What the sound server's output plays, read from its monitor.
class OutputMonitor
{
public:
    OutputMonitor()
    {
        m_parec.start(QStringLiteral("parec"), {"-d", "virt.monitor", "--raw", "--format=s16le", "--rate=16000",
                                                "--channels=1", "--latency-msec=20"});
    }
    ~OutputMonitor()
    {
        m_parec.kill();
        m_parec.waitForFinished(2000);
    }
    // Waits until a 100 ms block heard from now on satisfies `block`.
    bool waitForBlock(const std::function<bool(const float *, int)> &block)
    {
        m_parec.readAll();
        QVector<float> heard;
        return test::waitFor([&] {
            const QByteArray bytes = m_parec.readAll();
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                heard << float(qFromLittleEndian<qint16>(bytes.constData() + i)) / 32768.0f;
            for (qsizetype from = 0; from + blockSize <= heard.size(); from += blockSize / 2)
                if (block(heard.constData() + from, blockSize))
                    return true;
            if (heard.size() > blockSize)
                heard.remove(0, heard.size() - blockSize);
            return false;
        }, 15000);
    }

private:
    static constexpr int blockSize = 1600;
    QProcess m_parec;
};

QString sinkInputs()
{
    QProcess p;
    p.start(QStringLiteral("pactl"), {"list", "short", "sink-inputs"});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// First in this program: Qt's audio stays with the first sound server it met.
TEST(CallTonesSound, RingsReachTheOutputAndStopWhenTold)
{
    test::SoundServer &server = test::SoundServer::shared();
    ASSERT_TRUE(server.isRunning());
    OutputMonitor monitor;
    const auto tone = [](double frequency) {
        return [frequency](const float *s, int n) {
            return amplitudeAt(s, n, frequency, 16000) > 0.05 && amplitudeAt(s, n, 2000, 16000) < 0.01;
        };
    };
    CallTones tones;
    tones.play(Kind::Ringtone);
    EXPECT_TRUE(monitor.waitForBlock(tone(784))) << "the ringtone's first note";
    EXPECT_TRUE(monitor.waitForBlock(tone(988))) << "the ringtone's second note";
    tones.play(Kind::Ringback);
    EXPECT_TRUE(monitor.waitForBlock(tone(425))) << "the ringback";
    // The hang-up goes on after the ring stops: its second beep, heard after it.
    ASSERT_EQ(tones.effect(Effect::Hangup, 0.6f), 0.6);
    tones.stop();
    EXPECT_TRUE(monitor.waitForBlock(tone(520))) << "the hang-up's second beep";
    EXPECT_TRUE(test::waitFor([] { return sinkInputs().isEmpty(); }, 10000)) << sinkInputs().toStdString();
    EXPECT_TRUE(monitor.waitForBlock([](const float *s, int n) {
        for (int i = 0; i < n; ++i)
            if (std::abs(s[i]) > 0.001f)
                return false;
        return true;
    })) << "quiet once stopped";
}

TEST(CallTones, TheFourSoundsAreResourcesOfTheirOwnLengths)
{
    // Lengths at 48 kHz: ringback 5 s (1 s tone, 4 s quiet), ringtone 3 s
    // (2 s of chimes, 1 s quiet), connected 0.5 s, hang-up 0.6 s.
    const struct {
        const char *name;
        qint64 frames;
        double soundsUntil; // seconds; quiet from there to the end
    } cases[] = {{"dunmar-ringback", 240000, 1.0},
                 {"dunmar-ringtone", 144000, 2.0},
                 {"dunmar-connected", 24000, 0.5},
                 {"dunmar-hangup", 28800, 0.55}};
    for (const auto &c : cases) {
        const QString path = QStringLiteral(":/calls/tones/%1.wav").arg(QLatin1String(c.name));
        ASSERT_TRUE(CallTones::resourceURL(QLatin1String(c.name))) << c.name;
        EXPECT_EQ(*CallTones::resourceURL(QLatin1String(c.name)), QUrl(QStringLiteral("qrc") + path));
        const std::optional<WavInfo> info = readWavInfo(path);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->format, 1);
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->sampleRate, 48000);
        EXPECT_EQ(info->bits, 16);
        EXPECT_EQ(info->frames, c.frames) << c.name;
        const QVector<float> s = readWavSamples(path);
        ASSERT_EQ(s.size(), c.frames);
        EXPECT_GT(rms(s, 0, 4800), 0.05) << c.name << " sounds in its first 0.1 s";
        const qsizetype quiet = qsizetype(c.soundsUntil * 48000);
        EXPECT_EQ(rms(s, quiet, s.size()), 0.0) << c.name;
    }
    EXPECT_FALSE(CallTones::resourceURL(QStringLiteral("dunmar-missing")));
}

TEST(CallTones, ChimeSamplesAreTheSoundAtTheAskedRate)
{
    EXPECT_EQ(CallTones::chimeSamples(Effect::Connected, 48000).size(), 24000);
    EXPECT_EQ(CallTones::chimeSamples(Effect::Connected, 16000).size(), 8000);
    EXPECT_EQ(CallTones::chimeSamples(Effect::Hangup, 48000).size(), 28800);
    const QVector<float> chime = CallTones::chimeSamples(Effect::Connected, 48000);
    EXPECT_EQ(chime, readWavSamples(QStringLiteral(":/calls/tones/dunmar-connected.wav")));
}

TEST(CallTones, ResamplingInterpolatesLinearly)
{
    test::ScopedHome home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("s.wav"));

    // 44100 Hz, 22050 frames: half a second, 24000 samples at 48 kHz.
    writeWav(path, 44100, QList<qint16>(22050, 1000));
    EXPECT_EQ(CallTones::samplesAt(path, 48000).size(), 24000);

    writeWav(path, 44100, {1000});
    EXPECT_TRUE(CallTones::samplesAt(path, 48000).isEmpty()) << "one frame gives none";

    // 0, 0.25, 0.5, 0.75 at 8 kHz to 16 kHz: positions 0, 0.5, … 3.5, the
    // last two past the end taken on from the last pair.
    writeWav(path, 8000, {0, 8192, 16384, 24576});
    const QVector<float> up = CallTones::samplesAt(path, 16000);
    const float expected[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f};
    ASSERT_EQ(up.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(up[i], expected[i], 1e-6) << i;

    EXPECT_TRUE(CallTones::samplesAt(QDir(home.path()).filePath(QStringLiteral("none.wav")), 48000).isEmpty());
    test::writeFile(path, "not a sound");
    EXPECT_TRUE(CallTones::samplesAt(path, 48000).isEmpty());
}

TEST(CallTones, ARingPlaysOnceAndASwitchStopsTheFirst)
{
    CallTones tones;
    EXPECT_FALSE(tones.playing());
    tones.play(Kind::Ringtone);
    ASSERT_EQ(tones.playing(), Kind::Ringtone);
    const QSoundEffect *first = tones.player();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->loopCount(), QSoundEffect::Infinite);
    EXPECT_FLOAT_EQ(first->volume(), 0.9f);
    EXPECT_EQ(first->source(), QUrl(QStringLiteral("qrc:/calls/tones/dunmar-ringtone.wav")));
    tones.play(Kind::Ringtone);
    EXPECT_EQ(tones.player(), first) << "not started again";

    tones.play(Kind::Ringback);
    EXPECT_EQ(tones.playing(), Kind::Ringback);
    ASSERT_TRUE(tones.player());
    EXPECT_FLOAT_EQ(tones.player()->volume(), 0.45f);
    EXPECT_EQ(tones.player()->source(), QUrl(QStringLiteral("qrc:/calls/tones/dunmar-ringback.wav")));

    const std::optional<double> length = tones.effect(Effect::Hangup, 0.6f);
    if (length) {
        EXPECT_DOUBLE_EQ(*length, 0.6);
        ASSERT_TRUE(tones.effectPlayer());
        EXPECT_FLOAT_EQ(tones.effectPlayer()->volume(), 0.6f);
    }
    const QSoundEffect *effect = tones.effectPlayer();
    tones.stop();
    EXPECT_FALSE(tones.playing());
    EXPECT_FALSE(tones.player());
    EXPECT_EQ(tones.effectPlayer(), effect) << "the hang-up plays to its end";
}

// A headless engine's tones: what would play is tracked, nothing plays.
TEST(CallTones, WithoutSoundsNothingPlays)
{
    CallTones tones(false);
    tones.play(Kind::Ringtone);
    EXPECT_EQ(tones.playing(), Kind::Ringtone);
    EXPECT_FALSE(tones.player());
    EXPECT_FALSE(tones.effect(Effect::Hangup, 0.6f));
    EXPECT_FALSE(tones.effectPlayer());
    tones.stop();
    EXPECT_FALSE(tones.playing());
}

} // namespace
} // namespace dunmar::calls
