// The sidebar corner's moving props: the steam over the away plate's cup and
// the sleep marks over the mascot, drawn frame by frame on the views' beat.
// Goal: no frame over 16 ms.
#include "mascot/CoffeeCup.h"
#include "mascot/Mascot.h"
#include "mascot/Nightcap.h"
#include "mascot/SleepZs.h"
#include "mascot/Steam.h"
#include "platform/Clock.h"

#include <QObject>

#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

// The corner of the sidebar at size 96: the cup of the plate with its steam,
// the sleep marks and the cap, and the mascot itself when `withFigure`.
void cornerFrames(benchmark::State &state, bool withFigure)
{
    static const bool software = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(software)
    ScopedVirtualClock clock;
    QQuickWindow window;
    window.resize(240, 200);
    window.setColor(QColor(22, 24, 38));
    QQuickItem *root = window.contentItem();
    const double s = 96;
    if (withFigure) {
        auto *figure = new Mascot(root);
        figure->setMood(MascotMood::Sleepy);
        figure->setSize(s);
        figure->setPosition(QPointF(60, 70));
        auto *cap = new Nightcap(root);
        cap->setSize(s);
        cap->setPosition(QPointF(60 + s - cap->width() - 0.12 * s, 70 - 0.12 * s));
    }
    auto *zs = new SleepZs(root);
    zs->setSize(s);
    zs->setPeriod(2.4);
    zs->setPosition(QPointF(60 + s - zs->width() + 0.05 * s, 70 - 0.3 * s));
    auto *cup = new CoffeeCup(root);
    cup->setScale(0.8);
    cup->setPosition(QPointF(20, 150));
    auto *steam = new Steam(root);
    steam->setPosition(QPointF(20 + (cup->width() - steam->width()) / 2, 150 - 14));
    window.show();
    int moved = 0;
    QObject::connect(zs, &MovingProp::frameTimeChanged, [&] { ++moved; });
    QObject::connect(steam, &MovingProp::frameTimeChanged, [&] { ++moved; });
    // Each frame is one beat of virtual time: the props' timers fire in it.
    bench::drawFrames(state, window, [&](qint64) { clock->advance(33); });
    // How many new pictures of the steam and the marks the frames drew.
    state.counters["prop_frames"] = moved;
}

void BM_SteamAndSleepMarks(benchmark::State &state)
{
    cornerFrames(state, false);
}
BENCHMARK(BM_SteamAndSleepMarks)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_SidebarCornerAsleepWithSteam(benchmark::State &state)
{
    cornerFrames(state, true);
}
BENCHMARK(BM_SidebarCornerAsleepWithSteam)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
