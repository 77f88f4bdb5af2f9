// Voice message waveforms: the bars of a 10-minute message (worked off the
// main thread) and of a 1-minute draft after a pause, worker and return; and
// the sink's refill at 2× on the main thread.
#include "chatmedia/TimeStretch.h"
#include "chatmedia/VoiceWaveform.h"
#include "platform/media/M4aWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

// Speech-like sound: a wandering tone whose loudness rises and falls.
QString voiceFile(const QTemporaryDir &dir, const QString &name, double seconds)
{
    const QString path = dir.filePath(name);
    M4aWriter writer(path);
    std::vector<float> block(1600);
    const qint64 frames = qint64(seconds * M4aWriter::inputRate);
    double phase = 0;
    for (qint64 at = 0; at < frames; at += qint64(block.size())) {
        for (size_t i = 0; i < block.size(); ++i) {
            const double t = double(at + qint64(i)) / M4aWriter::inputRate;
            phase += 2 * M_PI * (180 + 60 * std::sin(t * 1.3)) / M4aWriter::inputRate;
            block[i] = float(0.5 * (0.5 + 0.5 * std::sin(t * 2.1)) * std::sin(phase));
        }
        writer.append(block.data(), qsizetype(block.size()));
    }
    writer.finish();
    return path;
}

const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void waveformOfTenMinutes(benchmark::State &state)
{
    static const QString path = voiceFile(folder(), QStringLiteral("ten.m4a"), 600);
    for (auto _ : state) {
        const auto result = computeVoiceWaveform(path, 32);
        if (!result.bars)
            state.SkipWithError("no bars");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(waveformOfTenMinutes)->Name("BM_WaveformOfTenMinutes")->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 ms of sound at 2× (the whole sink buffer, the most one refill takes)
// from a minute of speech-like samples.
void stretchRefillAtDouble(benchmark::State &state)
{
    static const std::vector<float> input = [] {
        std::vector<float> samples(size_t(60 * 16000));
        double phase = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / 16000;
            phase += 2 * M_PI * (180 + 60 * std::sin(t * 1.3)) / 16000;
            samples[i] = float(0.5 * std::sin(phase));
        }
        return samples;
    }();
    TimeStretch stretch(input);
    stretch.setRate(2.0);
    std::vector<float> out(1600);
    for (auto _ : state) {
        if (stretch.read(out.data(), qsizetype(out.size())) < qsizetype(out.size()))
            stretch.seek(0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(stretchRefillAtDouble)->Name("BM_StretchRefillAtDouble")->Unit(benchmark::kMicrosecond)->UseRealTime();

void draftWaveformAfterPause(benchmark::State &state)
{
    static const QString path = voiceFile(folder(), QStringLiteral("draft.m4a"), 60);
    int run = 0;
    for (auto _ : state) {
        // A new draft each time: nothing comes from the cache.
        const auto bars = QCoro::waitFor(loadVoiceWaveform(path, QStringLiteral("draft-%1").arg(++run), 40));
        if (!bars)
            state.SkipWithError("no bars");
    }
}
BENCHMARK(draftWaveformAfterPause)->Name("BM_DraftWaveformAfterPause")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
