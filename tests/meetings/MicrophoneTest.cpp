#include "SoundServer.h"

#include "meetings/AudioCapture.h"
#include "meetings/ClipPlayer.h"
#include "meetings/MeetingStore.h"
#include "platform/media/WavFile.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace dunmar;

namespace {

test::SoundServer *server = nullptr;

class MicrophoneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = &test::SoundServer::shared(); }
    void SetUp() override { ASSERT_TRUE(server->isRunning()) << "the test's sound server did not start"; }
};

// The spoken file as 16 kHz mono floats.
QVector<float> reference(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray head = f.read(44);
    const int rate = int(qFromLittleEndian<quint32>(head.constData() + 24));
    QVector<float> raw = readWavSamples(path);
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    SampleConverter converter(format);
    return converter.convert(reinterpret_cast<const char *>(raw.constData()), raw.size() * 4);
}

// Loudness in frames of 20 ms.
QVector<double> envelope(const QVector<float> &s)
{
    QVector<double> e;
    for (qsizetype i = 0; i + 320 <= s.size(); i += 320) {
        double sum = 0;
        for (qsizetype k = i; k < i + 320; ++k)
            sum += double(s[k]) * s[k];
        e << std::sqrt(sum / 320);
    }
    return e;
}

double rms(const QVector<float> &s)
{
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return s.isEmpty() ? 0 : std::sqrt(sum / double(s.size()));
}

// The best correlation of the reference envelope inside the recorded one.
double bestCorrelation(const QVector<double> &ref, const QVector<double> &rec)
{
    double best = -1;
    for (qsizetype lag = 0; lag + ref.size() <= rec.size(); ++lag) {
        double ma = 0, mb = 0;
        for (qsizetype i = 0; i < ref.size(); ++i) {
            ma += ref[i];
            mb += rec[lag + i];
        }
        ma /= double(ref.size());
        mb /= double(ref.size());
        double sab = 0, saa = 0, sbb = 0;
        for (qsizetype i = 0; i < ref.size(); ++i) {
            const double a = ref[i] - ma, b = rec[lag + i] - mb;
            sab += a * b;
            saa += a * a;
            sbb += b * b;
        }
        if (saa > 0 && sbb > 0)
            best = std::max(best, sab / std::sqrt(saa * sbb));
    }
    return best;
}

// A sine of `hz` at amplitude `amplitude` for `seconds`, as a recording file.
void writeTone(const QString &path, int hz, double seconds, float amplitude = 0.3f)
{
    WavWriter out(path);
    QVector<float> s(qsizetype(seconds * 16000));
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2 * M_PI * hz * double(i) / 16000));
    out.append(s.constData(), s.size());
}

// The amplitude of `hz` in 20 ms blocks (Goertzel over 320 samples; the
// test's tones fall on whole bins, 50 Hz apart).
QVector<double> toneEnvelope(const QVector<float> &s, int hz)
{
    QVector<double> e;
    const double w = 2 * M_PI * hz / 16000;
    for (qsizetype i = 0; i + 320 <= s.size(); i += 320) {
        double re = 0, im = 0;
        for (qsizetype k = 0; k < 320; ++k) {
            re += s[i + k] * std::cos(w * double(k));
            im -= s[i + k] * std::sin(w * double(k));
        }
        e << 2 * std::hypot(re, im) / 320;
    }
    return e;
}

int blocksHearing(const QVector<float> &s, int hz)
{
    const QVector<double> e = toneEnvelope(s, hz);
    return int(std::count_if(e.begin(), e.end(), [](double a) { return a > 0.15; }));
}

// The log's lines while it lives.
class LogLines
{
public:
    LogLines()
    {
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_lines << line;
        });
    }
    ~LogLines() { platform::setLogSink({}); }
    int count(const QString &prefix)
    {
        QMutexLocker lock(&m_mutex);
        return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const QString &l) { return l.startsWith(prefix); }));
    }

private:
    QMutex m_mutex;
    QStringList m_lines;
};

} // namespace

TEST_F(MicrophoneTest, RecordsWhatTheSourcePlays)
{
    const QList<std::pair<QString, QString>> phrases = {
        {"ru", "Привет! Это проверка записи с микрофона, раз, два, три."},
        {"en", "Hello, this is a test of the microphone recording, one, two, three."},
    };
    for (const auto &[voice, text] : phrases) {
        const QString spoken = server->dir() + "/spoken-" + voice + ".wav";
        ASSERT_TRUE(server->speak(voice, text, spoken)) << "espeak-ng";
        const QString path = server->dir() + "/rec-" + voice + ".wav";
        AudioCapture capture;
        std::atomic<int> buffers = 0;
        std::atomic<int> levels = 0;
        capture.onBuffer = [&](const QByteArray &, const QAudioFormat &) { ++buffers; };
        capture.onLevel = [&](float) { ++levels; };
        ASSERT_FALSE(capture.start(path));
        ASSERT_TRUE(test::waitFor([&] { return buffers > 2; }, 10000)) << "no buffers from the sound server";
        ASSERT_TRUE(server->play(spoken));
        EXPECT_GT(readWavSamples(path).size(), 0) << "readable while it runs";
        const int before = buffers;
        test::waitFor([&] { return buffers > before + 4; }, 5000); // a little tail
        const double seconds = capture.stop();

        const QVector<float> ref = reference(spoken);
        const QVector<float> rec = readWavSamples(path);
        ASSERT_FALSE(ref.isEmpty());
        EXPECT_NEAR(seconds, double(rec.size()) / 16000, 0.3);
        EXPECT_GE(rec.size(), ref.size()) << "the whole phrase was recorded";
        EXPECT_LT(rec.size(), ref.size() + 10 * 16000);
        const double corr = bestCorrelation(envelope(ref), envelope(rec));
        EXPECT_GT(corr, 0.8) << voice.toStdString();
        // Same loudness within 3 dB over the spoken stretch: the recording has
        // silence around it, so compare the loudest frames' mean.
        auto loudMean = [](QVector<double> e) {
            std::sort(e.begin(), e.end(), std::greater<>());
            e.resize(std::max<qsizetype>(1, e.size() / 4));
            return std::accumulate(e.begin(), e.end(), 0.0) / double(e.size());
        };
        const double db = 20 * std::log10(loudMean(envelope(rec)) / loudMean(envelope(ref)));
        EXPECT_LT(std::fabs(db), 3.0) << voice.toStdString() << " level differs by " << db << " dB";
        EXPECT_GT(levels, 3);
        EXPECT_GT(rms(rec), 0.001);
    }
}

TEST_F(MicrophoneTest, AKilledRecordingIsFoundReadableOnRestart)
{
    const QString folder = server->dir() + "/meetings";
    QDir().mkpath(folder);
    const QUuid id = QUuid::createUuid();
    const QString path = folder + "/" + json::fromUuid(id) + ".wav";
    const QString spoken = server->dir() + "/long.wav";
    ASSERT_TRUE(server->speak("ru", "Длинная запись совещания, которую прервут на середине. Раз, два, три, четыре, пять.", spoken));
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::ForwardedChannels);
    recorder.start(QCoreApplication::applicationDirPath() + "/meetings_record_helper", {path});
    ASSERT_TRUE(recorder.waitForStarted(5000));
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo(path).size() > 44 + 8000; }, 10000)) << "the helper records";
    server->play(spoken);
    recorder.kill();
    recorder.waitForFinished(5000);

    const qint64 size = QFileInfo(path).size();
    const QByteArray bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(size - 44)) << "the header matches the data";
    const QVector<float> rec = readWavSamples(path);
    EXPECT_EQ(rec.size(), (size - 44) / 2);
    EXPECT_GT(bestCorrelation(envelope(reference(spoken)), envelope(rec)), 0.8);

    // The next start lists it as a recording to analyse.
    MeetingStore store(folder);
    ASSERT_TRUE(test::waitFor([&] { return store.isLoaded(); }));
    const auto standBy = store.meeting(id);
    ASSERT_TRUE(standBy);
    EXPECT_EQ(standBy->status, Meeting::Status::Recorded);
    EXPECT_NEAR(standBy->duration, double(size) / 32000, 1e-9);
}

// A capture that counts its buffers and keeps the notice it ends with.
struct HeardCapture {
    AudioCapture capture;
    std::atomic<int> buffers = 0;
    QString notice;
    HeardCapture()
    {
        capture.onBuffer = [this](const QByteArray &, const QAudioFormat &) { ++buffers; };
        capture.onEnded = [this](const QString &text) { notice = text; };
    }
    // Started into `path` and hearing the input.
    bool hearing(const QString &path)
    {
        return !capture.start(path) && test::waitFor([this] { return buffers > 2; }, 10000);
    }
};

TEST_F(MicrophoneTest, AClipPlaysThroughTheSoundServer)
{
    const QString spoken = server->dir() + "/clip-source.wav";
    ASSERT_TRUE(server->speak("ru", "Первая фраза совещания. Вторая фраза, которую мы послушаем отдельно.", spoken));
    const QVector<float> ref = reference(spoken);
    const QString meeting = server->dir() + "/clip-meeting.wav";
    {
        WavWriter w(meeting);
        w.append(ref.constData(), ref.size());
    }
    const double length = double(ref.size()) / 16000;
    const QString heard = server->dir() + "/clip-heard.wav";
    HeardCapture listener;
    auto &buffers = listener.buffers;
    ASSERT_TRUE(listener.hearing(heard));
    ClipPlayer player;
    const QUuid clip = QUuid::createUuid();
    const double start = length / 2;
    player.play(clip, meeting, start); // to the end of the file
    ASSERT_EQ(player.playing(), clip) << "the clip did not start";
    EXPECT_TRUE(test::waitFor([&] { return !player.playing(); }, 30000)) << "the clip did not end";
    const int before = buffers;
    test::waitFor([&] { return buffers > before + 4; }, 5000);
    listener.capture.stop();
    const QVector<float> stretch = ref.mid(qsizetype((start - 1) * 16000));
    const QVector<float> rec = readWavSamples(heard);
    // Played and captured again in real time: a busy machine's underruns cost
    // a little of the figure, a wrong stretch or silence costs most of it.
    EXPECT_GT(bestCorrelation(envelope(stretch), envelope(rec)), 0.8)
        << "the stretch from a second early was heard; stretch " << stretch.size() << " heard " << rec.size()
        << " rms " << rms(rec) << " vs " << rms(stretch);
    EXPECT_LT(rec.size(), qsizetype(ref.size()) + 5 * 16000);
}

TEST_F(MicrophoneTest, ANewDefaultInputTakesTheRecordingOver)
{
    // A second input hearing an output of its own.
    const int sink = server->loadModule({"module-null-sink", "sink_name=virt2", "rate=16000", "channels=1"});
    const int source = server->loadModule({"module-remap-source", "source_name=mic2", "master=virt2.monitor", "channels=1"});
    ASSERT_GE(sink, 0);
    ASSERT_GE(source, 0);
    const QString first = server->dir() + "/tone-400.wav", second = server->dir() + "/tone-1000.wav",
                  late = server->dir() + "/tone-1700.wav";
    writeTone(first, 400, 1.0);
    writeTone(second, 1000, 1.0);
    writeTone(late, 1700, 1.0);
    LogLines log;
    const QString path = server->dir() + "/follow.wav";
    HeardCapture heard;
    auto &capture = heard.capture;
    auto &buffers = heard.buffers;
    ASSERT_TRUE(heard.hearing(path));
    ASSERT_TRUE(server->play(first, "virt"));

    ASSERT_TRUE(server->pactl({"set-default-source", "mic2"}));
    ASSERT_TRUE(test::waitFor([&] { return log.count("запись: сменился микрофон") > 0; }, 10000)) << "no switch";
    // The new input is heard, the old one no longer.
    const int switched = buffers;
    ASSERT_TRUE(test::waitFor([&] { return buffers > switched + 2; }, 10000)) << "no buffers from the new input";
    ASSERT_TRUE(server->play(second, "virt2"));
    ASSERT_TRUE(server->play(late, "virt"));
    const int before = buffers;
    test::waitFor([&] { return buffers > before + 4; }, 5000);
    EXPECT_TRUE(capture.isRunning());
    capture.stop();

    EXPECT_EQ(log.count("запись: сменился микрофон"), 1);
    EXPECT_TRUE(heard.notice.isEmpty()) << heard.notice.toStdString();
    const QByteArray bytes = test::readFile(path);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(bytes.size() - 44));
    const QVector<float> rec = readWavSamples(path);
    // Each tone lasts 50 blocks; a block or two at each edge hears it partly.
    EXPECT_GE(blocksHearing(rec, 400), 45);
    EXPECT_GE(blocksHearing(rec, 1000), 45);
    EXPECT_EQ(blocksHearing(rec, 1700), 0);

    server->pactl({"set-default-source", "mic"});
    server->pactl({"unload-module", QString::number(source)});
    server->pactl({"unload-module", QString::number(sink)});
}

// With or without another input at hand, an input that goes away for good
// ends the recording with a whole file and the notice.
TEST_F(MicrophoneTest, TheInputGoingAwayEndsTheRecordingWithANotice)
{
    for (const bool spare : {false, true}) {
        SCOPED_TRACE(spare ? "another input at hand" : "the only input");
        const int other = spare ? server->loadModule({"module-null-source", "source_name=spare", "rate=16000", "channels=1"})
                                : 0;
        ASSERT_GE(other, 0);
        LogLines log;
        const QString path = server->dir() + (spare ? "/gone-spare.wav" : "/gone.wav");
        HeardCapture heard;
        ASSERT_TRUE(heard.hearing(path));
        ASSERT_TRUE(server->pactl({"unload-module", "module-remap-source"}));
        EXPECT_TRUE(test::waitFor([&] { return !heard.notice.isEmpty(); }, 10000)) << "no notice";
        EXPECT_EQ(heard.notice, "Микрофон пропал — запись остановлена");
        EXPECT_FALSE(heard.capture.isRunning());
        EXPECT_EQ(log.count("запись: сменился микрофон"), 0);
        const QByteArray bytes = test::readFile(path);
        ASSERT_GE(bytes.size(), 44);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(bytes.size() - 44));
        EXPECT_GT(readWavSamples(path).size(), 0);
        server->pactl({"load-module", "module-remap-source", "source_name=mic", "master=virt.monitor", "channels=1"});
        server->pactl({"set-default-source", "mic"});
        if (spare)
            server->pactl({"unload-module", QString::number(other)});
    }
}
