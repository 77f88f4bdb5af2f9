#pragma once

// Frames of a Qt Quick window drawn offscreen, one per benchmark iteration:
// `step` changes the scene for frame n, then pending events run and the frame
// is drawn. Each iteration's time is its frame; "worst_ms" is the longest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace dunmar::bench {

template<typename Step>
void drawFrames(benchmark::State &state, QQuickWindow &window, Step &&step)
{
    window.grabWindow(); // the first frame builds the scene
    qint64 frame = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step(frame);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grabWindow());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        ++frame;
    }
    state.counters["worst_ms"] = worst * 1000.0;
}

} // namespace dunmar::bench
