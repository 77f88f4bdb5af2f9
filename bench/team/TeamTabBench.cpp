// The assignments tab with 10 000 assignments in a window drawn offscreen:
// its first frame (the tab opening: the model's rows and the scene), and the
// list scrolled about three rows a frame through the sections, the archive's
// toggle and the open archive, back and forth. The goal is no frame over
// 16 ms ("worst_ms").
#include "kit/Theme.h"
#include "model/AppModel.h"
#include "team/TeamStore.h"

#include "FrameLoop.h"
#include "LoaderScene.h"
#include "ManyAssignments.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace dunmar;

namespace {

constexpr int assignments = 10000;
constexpr double stepPixels = 200; // about three rows

// The shared app model over a home of its own, its store filled once.
bool filled()
{
    static QTemporaryDir home;
    static const bool done = [] {
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        registerAppFonts();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        TeamStore *team = AppModel::shared()->team();
        team->applyBatch(bench::manyAssignments(assignments), {});
        team->flush();
        return team->count() == assignments;
    }();
    return done;
}

// The tab in a page the size of the window; a tab that does not scroll by
// itself is scrolled by the page.
struct TabScene {
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> page;
    QQuickItem *scroller = nullptr;

    explicit TabScene(QString *error)
    {
        window.resize(800, 760);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setIncubationController(window.incubationController()); // as the program's window does
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Team
import Dunmar.Model
Flickable {
    id: page
    width: 800; height: 760
    property Item tab: tab
    contentHeight: tab.height
    TeamTab { id: tab; app: AppModel; width: page.width; height: tab.scrollsItself === true ? page.height : implicitHeight }
}
)", QUrl());
        page.reset(component.create());
        auto *item = qobject_cast<QQuickItem *>(page.get());
        if (!item) {
            *error = component.errorString();
            return;
        }
        item->setParentItem(window.contentItem());
        scroller = item->findChild<QQuickItem *>(QStringLiteral("teamList"));
        if (!scroller)
            scroller = item;
    }
    QObject *tabModel() const { return page->property("tab").value<QObject *>()->property("model").value<QObject *>(); }
};

// The tab opened as the shell's slot opens a tab, and drawn frame by frame
// until the rows in view are made. The first opening in the engine, which
// also reads the tab's types, is told apart ("first_worst_ms"); each
// iteration opens the tab again. Its time is the whole opening, "worst_ms"
// the longest frame of all of them.
void teamTabOpening(benchmark::State &state)
{
    if (!filled()) {
        state.SkipWithError("the store did not fill");
        return;
    }
    bench::LoaderScene scene(QStringLiteral("qrc:/qt/qml/Dunmar/Team/TeamTab.qml"), QStringLiteral("{ app: AppModel }"),
                             QStringLiteral("import Dunmar.Model"));
    if (!scene.error.isEmpty()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    QQmlEngine &engine = scene.engine;

    // The rows in view are made once the list holds more items than its header.
    auto rowsMade = [&] {
        auto *tab = scene.item();
        auto *list = tab ? tab->findChild<QQuickItem *>(QStringLiteral("teamList")) : nullptr;
        return list && list->property("contentItem").value<QQuickItem *>()->childItems().size() > 8;
    };
    // Opens the tab; the longest frame, or a negative number when the rows never came.
    int frames = 0;
    // Rows beyond the view are made between frames: the opening ends with them.
    auto whole = [&] { return rowsMade() && engine.incubationController()->incubatingObjectCount() == 0; };
    auto open = [&] {
        double longest = scene.open();
        for (int n = 0; n < 1000 && !whole(); ++n, ++frames)
            longest = std::max(longest, scene.frame([] {}));
        return whole() ? longest : -1.0;
    };
    auto close = [&] { scene.close(); };

    const double first = open();
    close();
    if (first < 0) {
        state.SkipWithError("the tab's rows did not come");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double longest = open();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        close();
        if (longest < 0) {
            state.SkipWithError("the tab's rows did not come");
            return;
        }
        worst = std::max(worst, longest);
    }
    state.counters["first_worst_ms"] = first;
    state.counters["worst_ms"] = worst;
    state.counters["frames"] = double(frames) / double(state.iterations() + 1);
}
BENCHMARK(teamTabOpening)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void teamTabScrolling(benchmark::State &state)
{
    if (!filled()) {
        state.SkipWithError("the store did not fill");
        return;
    }
    QString error;
    TabScene scene(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    // The tab opens in steps, a frame each: scrolling starts once it is whole.
    for (int n = 0; n < 10; ++n) {
        QCoreApplication::processEvents();
        scene.window.grabWindow();
        bench::tellFrameSwapped(scene.window);
    }
    scene.tabModel()->setProperty("archiveOpen", true);
    QQuickItem *list = scene.scroller;
    double direction = 1;
    bench::drawFrames(state, scene.window, [&](qint64) {
        const double top = list->property("originY").toDouble();
        const double bottom = top + list->property("contentHeight").toDouble() - list->height();
        double y = list->property("contentY").toDouble() + direction * stepPixels;
        if (y >= bottom || y <= top) {
            direction = -direction;
            y = std::clamp(y, top, bottom);
        }
        list->setProperty("contentY", y);
    });
}
BENCHMARK(teamTabScrolling)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

} // namespace
