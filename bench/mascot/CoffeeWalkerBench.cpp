// The coffee walker over a 1280 × 800 screen: the mascot with its cups
// walking from the sidebar to the messages pane's mascot, the hand-over and
// the two leaving, the scene started again whenever it ends, drawn frame by
// frame on the walker's 30 a second beat. Goal: no frame over 16 ms.
#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

void BM_CoffeeWalkerAlongAWalk(benchmark::State &state)
{
    static const bool software = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(software)
    ScopedVirtualClock clock;
    QTemporaryDir home;
    SettingsSuite suite(QStringLiteral("walk"), home.path() + QStringLiteral("/walk.json"));
    MascotLife life(&suite);
    life.setSidebarCenter({130, 160});
    life.setMessagesCenter({1100, 90});

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Mascot\n"
                      "Item { width: 1280; height: 800; property QtObject testLife\n"
                      "  CoffeeWalker { life: testLife } }",
                      QUrl());
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("testLife"), QVariant::fromValue<QObject *>(&life)}}));
    if (!root) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.resize(1280, 800);
    window.setColor(QColor(22, 24, 38));
    qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
    window.show();

    life.coffeeRun();
    clock->advance(5300); // back with two cups
    life.setOffering(false);
    life.walkCupOver();
    int walking = 0;
    bool walked = false;
    bench::drawFrames(state, window, [&](qint64) {
        clock->advance(33);
        if (life.walk()) {
            ++walking;
            walked = true;
        } else if (walked) { // the scene ended: once more
            walked = false;
            life.walkCupOver();
        }
    });
    // Frames in which someone walked.
    state.counters["walk_frames"] = walking;
}
BENCHMARK(BM_CoffeeWalkerAlongAWalk)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
