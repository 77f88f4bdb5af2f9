#pragma once

// Frames of a Qt Quick window drawn offscreen, one per benchmark iteration:
// `step` changes the scene for frame n, then pending events and deferred
// deletions run and the frame is drawn. Each iteration's time is its frame;
// "worst_ms" is the longest, "median_ms" the middle one.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace dunmar::bench {

// What a threaded render loop tells after each frame: "frameSwapped",
// handled by the event loop before the next frame.
inline void tellFrameSwapped(QQuickWindow &window)
{
    QMetaObject::invokeMethod(&window, &QQuickWindow::frameSwapped, Qt::QueuedConnection);
}

// As drawFrames, with `wait` run before each frame, untimed.
template<typename Step, typename Wait>
void drawFramesAfter(benchmark::State &state, QQuickWindow &window, Step &&step, Wait &&wait)
{
    window.grabWindow(); // the first frame builds the scene
    // The window's own first frame (its expose) is drawn before any timed
    // frame: it belongs to opening the view, not to the steps measured.
    QCoreApplication::processEvents();
    tellFrameSwapped(window);
    qint64 frame = 0;
    double worst = 0;
    std::vector<double> frames;
    frames.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        wait(frame);
        QElapsedTimer timer;
        timer.start();
        step(frame);
        QCoreApplication::processEvents();
        // What the event loop does between frames: objects let go (delegates
        // scrolled away) are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(window.grabWindow());
        tellFrameSwapped(window);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds);
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
        ++frame;
    }
    state.counters["worst_ms"] = worst * 1000.0;
    if (!frames.empty()) {
        const auto middle = frames.begin() + std::ptrdiff_t(frames.size() / 2);
        std::nth_element(frames.begin(), middle, frames.end());
        state.counters["median_ms"] = *middle * 1000.0;
    }
}

template<typename Step>
void drawFrames(benchmark::State &state, QQuickWindow &window, Step &&step)
{
    drawFramesAfter(state, window, step, [](qint64) {});
}

// Frames at their moments, `perSecond` a second: the events between them
// (a camera's frames, timers) are handled untimed, what they leave to draw
// lands in the frame.
template<typename Step>
void drawFramesPaced(benchmark::State &state, QQuickWindow &window, double perSecond, Step &&step)
{
    QElapsedTimer clock;
    clock.start();
    drawFramesAfter(state, window, step, [&](qint64 frame) {
        const qint64 due = qint64(double(frame) * 1000 / perSecond);
        while (clock.elapsed() < due)
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(due - clock.elapsed()));
    });
}

} // namespace dunmar::bench
