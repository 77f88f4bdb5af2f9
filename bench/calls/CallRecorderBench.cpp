// The recording's finish at the end of a one-hour call: both spooled tracks
// summed into the WAV on a worker while the main thread keeps its loop.
#include "calls/CallRecorder.h"

#include "StretchProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace dunmar::calls {
namespace {

// An hour of one track at 16 kHz: a tone, written a minute at a time.
bool writeHourOfTrack(const QString &path, double hertz)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<float> minute(60 * CallRecorder::rate);
    for (size_t i = 0; i < minute.size(); ++i)
        minute[i] = float(0.3 * std::sin(2 * std::numbers::pi * hertz * double(i) / CallRecorder::rate));
    const qint64 bytes = qint64(minute.size()) * 4;
    for (int m = 0; m < 60; ++m)
        if (file.write(reinterpret_cast<const char *>(minute.data()), bytes) != bytes)
            return false;
    return true;
}

void BM_CallRecordingFinishHour(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    double longestStall = 0, finishMs = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto recorder = CallRecorder::create();
        if (!recorder || !writeHourOfTrack(recorder->micPath(), 440) || !writeHourOfTrack(recorder->remotePath(), 660)) {
            state.SkipWithError("the spool could not be written");
            return;
        }
        const QString out = home.filePath(QStringLiteral("hour.wav"));
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        bench::StretchProbe probe;
        QFuture<std::optional<double>> finishing =
            QtConcurrent::run([recorder, out] { return recorder->finish(out); });
        while (!finishing.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        finishMs = double(took.elapsed());
        longestStall = probe.longestMs();
        seconds = finishing.result().value_or(0);
        state.PauseTiming();
        QFile::remove(out);
        recorder.reset();
        state.ResumeTiming();
    }
    state.counters["finish_ms"] = finishMs;
    state.counters["recorded_s"] = seconds;
    state.counters["main_stall_ms"] = longestStall;
}
BENCHMARK(BM_CallRecordingFinishHour)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace dunmar::calls
