// The real program left alone on a display of its own: how much of one core it
// takes over a minute ("core_percent") with the main screen active and its
// mascot moving, with the window inactive, and while the recording pane shows
// its level. Each first with the scene graph the program picks itself, as a
// user runs it (".../default": OpenGL here, through Mesa's rasteriser, unless
// the program chose otherwise), then with Qt's software renderer
// (".../software"). The label names the scene graph the program reported.
#include "ProgramWorld.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace dunmar::bench;

namespace {

// The start's own work done: 10 s at least, then until the program stays
// under a quarter of a core for two seconds, a minute at most.
constexpr int settleMs = 10'000;
constexpr double quietPercent = 25;
constexpr int longestSettleMs = 60'000;
constexpr int measureMs = 60'000;

// The sidebar's head, where the mascot moves.
constexpr int mascotArea[4] = {0, 0, 230, 140};

// What the program wrote of its scene graph at its start.
void labelRenderer(benchmark::State &state, const ProgramWorld &world)
{
    if (const auto line = world.diagLine(QStringLiteral("графика:")))
        state.SetLabel(line->toStdString());
}

void measure(benchmark::State &state, ProgramWorld &world, double settledSeconds)
{
    labelRenderer(state, world);
    state.counters["settle_s"] = settledSeconds;
    QElapsedTimer wall;
    const double before = world.cpuSeconds();
    wall.start();
    QThread::msleep(measureMs);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double used = world.cpuSeconds() - before;
    if (!world.running()) {
        state.SkipWithError("the program ended while measured");
        return;
    }
    state.SetIterationTime(seconds);
    state.counters["core_percent"] = 100.0 * used / seconds;
    state.counters["cpu_s"] = used;
}

bool mascotMoves(ProgramWorld &world)
{
    return world.changesWithin(mascotArea[0], mascotArea[1], mascotArea[2], mascotArea[3], 5000);
}

void active(benchmark::State &state, const char *backend)
{
    for (auto _ : state) {
        ProgramWorld world({.quickBackend = QString::fromLatin1(backend)});
        if (!world.start())
            return state.SkipWithError(world.error().toUtf8().constData());
        const double settled = world.settle(settleMs, quietPercent, longestSettleMs);
        if (!mascotMoves(world))
            return state.SkipWithError("the sidebar's mascot does not move");
        measure(state, world, settled);
    }
}

void inactive(benchmark::State &state, const char *backend)
{
    for (auto _ : state) {
        ProgramWorld world({.quickBackend = QString::fromLatin1(backend)});
        if (!world.start())
            return state.SkipWithError(world.error().toUtf8().constData());
        const double settled = world.settle(settleMs, quietPercent, longestSettleMs);
        world.focusNothing();
        QThread::msleep(1000);
        measure(state, world, settled);
    }
}

void recording(benchmark::State &state, const char *backend)
{
    for (auto _ : state) {
        ProgramWorld world({.sound = true, .quickBackend = QString::fromLatin1(backend)});
        if (!world.start({QStringLiteral("--start-note")}))
            return state.SkipWithError(world.error().toUtf8().constData());
        if (!world.waitDiag(QStringLiteral("запись началась: note"), 30'000))
            return state.SkipWithError("no recording began");
        const double settled = world.settle(settleMs, quietPercent, longestSettleMs);
        measure(state, world, settled);
    }
}

} // namespace

#define IDLE_BENCHMARK(fn, name, backend)                                                                          \
    BENCHMARK_CAPTURE(fn, idle, backend)                                                                           \
        ->Name(name)                                                                                               \
        ->Iterations(1)                                                                                            \
        ->UseManualTime()                                                                                          \
        ->Unit(benchmark::kSecond)

IDLE_BENCHMARK(active, "Idle/active/default", "");
IDLE_BENCHMARK(active, "Idle/active/software", "software");
IDLE_BENCHMARK(inactive, "Idle/inactive/default", "");
IDLE_BENCHMARK(inactive, "Idle/inactive/software", "software");
IDLE_BENCHMARK(recording, "Idle/recording/default", "");
IDLE_BENCHMARK(recording, "Idle/recording/software", "software");
