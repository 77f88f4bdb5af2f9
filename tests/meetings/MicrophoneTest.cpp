#include "SoundServer.h"

#include "meetings/AudioCapture.h"
#include "meetings/ClipPlayer.h"
#include "meetings/MeetingStore.h"
#include "meetings/WavFile.h"
#include "platform/JsonCoding.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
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
    AudioCapture capture;
    std::atomic<int> buffers = 0;
    capture.onBuffer = [&](const QByteArray &, const QAudioFormat &) { ++buffers; };
    ASSERT_FALSE(capture.start(heard));
    ASSERT_TRUE(test::waitFor([&] { return buffers > 2; }, 10000));
    ClipPlayer player;
    const QUuid clip = QUuid::createUuid();
    const double start = length / 2;
    player.play(clip, meeting, start); // to the end of the file
    ASSERT_EQ(player.playing(), clip) << "the clip did not start";
    EXPECT_TRUE(test::waitFor([&] { return !player.playing(); }, 30000)) << "the clip did not end";
    const int before = buffers;
    test::waitFor([&] { return buffers > before + 4; }, 5000);
    capture.stop();
    const QVector<float> stretch = ref.mid(qsizetype((start - 1) * 16000));
    const QVector<float> rec = readWavSamples(heard);
    // Played and captured again in real time: a busy machine's underruns cost
    // a little of the figure, a wrong stretch or silence costs most of it.
    EXPECT_GT(bestCorrelation(envelope(stretch), envelope(rec)), 0.8)
        << "the stretch from a second early was heard; stretch " << stretch.size() << " heard " << rec.size()
        << " rms " << rms(rec) << " vs " << rms(stretch);
    EXPECT_LT(rec.size(), qsizetype(ref.size()) + 5 * 16000);
}

TEST_F(MicrophoneTest, TheInputGoingAwayEndsTheRecordingWithANotice)
{
    const QString path = server->dir() + "/gone.wav";
    AudioCapture capture;
    std::atomic<int> buffers = 0;
    QString notice;
    capture.onBuffer = [&](const QByteArray &, const QAudioFormat &) { ++buffers; };
    capture.onEnded = [&](const QString &text) { notice = text; };
    ASSERT_FALSE(capture.start(path));
    ASSERT_TRUE(test::waitFor([&] { return buffers > 2; }, 10000));
    ASSERT_TRUE(server->pactl({"unload-module", "module-remap-source"}));
    EXPECT_TRUE(test::waitFor([&] { return !notice.isEmpty(); }, 10000)) << "no notice";
    EXPECT_FALSE(capture.isRunning());
    const QByteArray bytes = test::readFile(path);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(bytes.size() - 44));
    server->pactl({"load-module", "module-remap-source", "source_name=mic", "master=virt.monitor", "channels=1"});
    server->pactl({"set-default-source", "mic"});
}
