// The showcase page and the demo: from a tap on "Всё подряд" to the first
// frame with the banner, and the frames of a 1280 × 800 stand-in for the main
// screen (the sidebar mascot, the messages pane's mascot, the coffee walker
// and the banner over a dark ground) while the first five scenarios of the
// run play in virtual time, drawn for real.
#include "mascot/MascotLife.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotShowcaseModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QElapsedTimer>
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

void useSoftware()
{
    static const bool once = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(once)
}

struct Scene {
    QTemporaryDir home;
    SettingsSuite suite{QStringLiteral("showcase"), home.path() + QStringLiteral("/showcase.json")};
    MascotJokeWriter writer{&suite};
    MascotLife life{&suite};
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow window;

    bool load(const QByteArray &body, benchmark::State &state)
    {
        life.setWriter(&writer);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Mascot\n"
                          "Rectangle { width: 1280; height: 800; color: Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)\n"
                          "  property QtObject testLife\n" + body + "\n}",
                          QUrl());
        root.reset(component.createWithInitialProperties(
            {{QStringLiteral("testLife"), QVariant::fromValue<QObject *>(&life)}}));
        if (!root) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return false;
        }
        window.resize(1280, 800);
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        window.show();
        return true;
    }
};

// A tap on "Всё подряд" to the frame that shows the banner; the demo is
// stopped between taps, untimed.
void BM_PlayAllToTheFirstBannerFrame(benchmark::State &state)
{
    useSoftware();
    ScopedVirtualClock clock;
    Scene scene;
    if (!scene.load("  Flickable { width: 720; height: 800; contentHeight: 2000\n"
                    "    MascotShowcase { width: 640; x: 28; y: 30; life: testLife } }\n"
                    "  DemoBanner { life: testLife; anchors.top: parent.top; anchors.horizontalCenter: parent.horizontalCenter }",
                    state))
        return;
    auto *page = scene.root->findChild<MascotShowcaseModel *>();
    if (!page) {
        state.SkipWithError("no page model");
        return;
    }
    page->setSettings(&scene.suite);
    page->setWriter(&scene.writer);
    QQuickItem *pill = nullptr;
    for (QQuickItem *item : scene.root->findChildren<QQuickItem *>())
        if (item->objectName() == QLatin1String("demoBannerPill"))
            pill = item;
    if (!pill) {
        state.SkipWithError("no banner");
        return;
    }
    int missed = 0;
    bench::drawFramesAfter(
        state, scene.window,
        [&](qint64) {
            page->playAll();
            QCoreApplication::processEvents();
            if (!pill->isVisible())
                ++missed;
        },
        [&](qint64) {
            scene.life.stopDemo();
            QCoreApplication::processEvents();
            scene.window.grabWindow();
        });
    if (missed)
        state.SkipWithError("a tap drew no banner");
}
BENCHMARK(BM_PlayAllToTheFirstBannerFrame)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The first five scenarios of "Всё подряд" (morning, the meeting, the
// overdue tasks, the pace, the break) at 30 frames a second of virtual time.
void BM_MainScreenFramesWhileAllPlay(benchmark::State &state)
{
    useSoftware();
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(11, 0), QTimeZone::utc()));
    Scene scene;
    if (!scene.load("  Rectangle { width: 240; height: 800; color: Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)\n"
                    "    SidebarMascot { life: testLife; x: 20; y: 560 } }\n"
                    "  MessagesMascot { life: testLife; x: 1100; y: 60 }\n"
                    "  CoffeeWalker { life: testLife }\n"
                    "  DemoBanner { life: testLife; anchors.top: parent.top; anchors.horizontalCenter: parent.horizontalCenter }",
                    state))
        return;
    scene.life.playDemo();
    int titled = 0;
    QString last;
    bench::drawFrames(state, scene.window, [&](qint64) {
        clock->advance(33);
        if (scene.life.demoTitleText() != last) {
            last = scene.life.demoTitleText();
            ++titled;
        }
    });
    // The titles the run went through while drawn (the first five and the sixth's start).
    state.counters["titles"] = titled;
    scene.life.stopDemo();
}
BENCHMARK(BM_MainScreenFramesWhileAllPlay)->UseManualTime()->Iterations(1110)->Unit(benchmark::kMillisecond);

} // namespace
