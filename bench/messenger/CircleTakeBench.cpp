// Circles: a frame of the synthetic camera through the take writer on its
// thread, a minute of frames at 30 a second with none dropped, and stitching
// five 12-second takes.
#include "chatmedia/CircleFile.h"
#include "chatmedia/CircleSink.h"
#include "chatmedia/SyntheticCircleCamera.h"
#include "platform/media/CircleStitch.h"

#include <benchmark/benchmark.h>

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

// Scratch files go to a home of the benchmark's own.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    static const bool set = qputenv("DUNMAR_HOME", QFile::encodeName(dir.path()));
    Q_UNUSED(set);
    return dir;
}

std::vector<QVideoFrame> frames(int count)
{
    std::vector<QVideoFrame> all;
    for (int n = 0; n < count; ++n)
        all.push_back(SyntheticCircleCamera::frame(quint32(n)));
    return all;
}

QAudioFormat silenceFormat()
{
    QAudioFormat f;
    f.setSampleRate(48000);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

QString closeTake(CircleSink &sink)
{
    QString file;
    sink.closeTake([&](std::optional<QString> f, double) { file = f.value_or(QString()); });
    sink.waitIdle();
    return file;
}

void BM_EncodeFrame(benchmark::State &state)
{
    home();
    const std::vector<QVideoFrame> source = frames(30);
    CircleSink sink;
    sink.beginTake(createCircleFile());
    const qint64 origin = CircleSink::nowUs();
    qint64 n = 0;
    for (auto _ : state) {
        sink.pushFrame(source[size_t(n % 30)], origin + n * 1000000 / 30);
        sink.waitIdle();
        ++n;
    }
    QFile::remove(closeTake(sink));
}
BENCHMARK(BM_EncodeFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_SixtySecondsAtThirty(benchmark::State &state)
{
    home();
    const std::vector<QVideoFrame> source = frames(30);
    const QAudioFormat format = silenceFormat();
    const QByteArray silence(960 * 2, '\0');
    for (auto _ : state) {
        CircleSink sink;
        sink.beginTake(createCircleFile());
        const auto start = std::chrono::steady_clock::now();
        const qint64 origin = CircleSink::nowUs();
        for (int n = 0; n < 60 * 30; ++n) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(qint64(n) * 1000000 / 30));
            const qint64 at = origin + qint64(n) * 1000000 / 30;
            sink.pushAudio(silence, format, at);
            sink.pushFrame(source[size_t(n % 30)], at);
        }
        const QString file = closeTake(sink);
        state.counters["dropped_frames"] = sink.droppedFrames();
        state.counters["seconds"] = sink.shared().closed;
        QFile::remove(file);
    }
}
BENCHMARK(BM_SixtySecondsAtThirty)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StitchFiveTwelveSecondTakes(benchmark::State &state)
{
    home();
    const std::vector<QVideoFrame> source = frames(30);
    const QAudioFormat format = silenceFormat();
    const QByteArray silence(960 * 2, '\0');
    QStringList takes;
    {
        CircleSink sink;
        for (int take = 0; take < 5; ++take) {
            sink.beginTake(createCircleFile());
            for (int n = 0; n < 12 * 30; ++n) {
                const qint64 at = 1000000000 + qint64(n) * 1000000 / 30;
                sink.pushAudio(silence, format, at);
                sink.pushFrame(source[size_t(n % 30)], at);
                sink.waitIdle();
            }
            takes << closeTake(sink);
        }
    }
    for (auto _ : state) {
        const QString out = createCircleFile();
        if (!stitchVideoTakes(takes, out))
            state.SkipWithError("the takes did not stitch");
        QFile::remove(out);
    }
    for (const QString &t : takes)
        QFile::remove(t);
}
BENCHMARK(BM_StitchFiveTwelveSecondTakes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
