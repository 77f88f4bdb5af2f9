// The assignments tab with 10 000 assignments in a window drawn offscreen:
// its first frame (the tab opening: the model's rows and the scene), and the
// list scrolled about three rows a frame through the sections, the archive's
// toggle and the open archive, back and forth. The goal is no frame over
// 16 ms ("worst_ms").
#include "app/kit/Theme.h"
#include "model/AppModel.h"
#include "team/TeamStore.h"

#include "FrameLoop.h"
#include "ManyAssignments.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
Flickable {
    id: page
    width: 800; height: 760
    property Item tab: tab
    contentHeight: tab.height
    TeamTab { id: tab; width: page.width; height: tab.scrollsItself === true ? page.height : implicitHeight }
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

void teamTabOpening(benchmark::State &state)
{
    if (!filled()) {
        state.SkipWithError("the store did not fill");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        TabScene scene(&error);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(scene.window.grabWindow());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(teamTabOpening)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
