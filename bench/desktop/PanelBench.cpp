// The helper's panel drawn offscreen by the loaded bridge plug-in, under the
// software renderer: a double tap from its arrival at the helper to the
// panel's first frame with the greeting (goal 100 ms, "worst_ms" of the
// summons after the first, which also makes the window and reads its QML,
// "first_ms"), and the idle panel at 30 frames a second, its mascot blinking
// and a new mood each second (goal 16 ms a frame, "worst_ms").
#include "desktop/HelperKeys.h"
#include "desktop/HelperPanelState.h"
#include "desktop/HelperTexts.h"
#include "desktop/DesktopHelper.h"
#include "kit/Theme.h"
#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

#include "FrameLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace dunmar;

namespace {

struct Panel {
    QTemporaryDir home;
    std::unique_ptr<SettingsSuite> settings;
    DesktopHelper helper;
    int summons = 0;

    Panel()
    {
        static const bool once = [] {
            registerAppFonts();
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return true;
        }();
        Q_UNUSED(once)
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        settings = std::make_unique<SettingsSuite>(QStringLiteral("bench"), home.filePath(QStringLiteral("s.json")));
        settings->setValue(QStringLiteral("helperTutorialSeen"), true);
        HelperPort port;
        port.mascotShown = [] { return mascot::isShown(); };
        port.look = [] { return mascot::panelLook().toJson(); };
        helper.setPort(std::move(port));
        QObject::connect(&helper, &DesktopHelper::summoned, [this] { ++summons; });
    }
    bool start(benchmark::State &state)
    {
        if (!helper.start(settings.get(), QStringLiteral(DUNMAR_BRIDGE_PLUGIN))) {
            state.SkipWithError("no bridge plug-in");
            return false;
        }
        return true;
    }
    QQuickWindow *window() const
    {
        QObject *w = nullptr;
        QMetaObject::invokeMethod(helper.bridge(), "panelWindow", Q_RETURN_ARG(QObject *, w));
        return qobject_cast<QQuickWindow *>(w);
    }
    // A double tap as the bridge reports it, handled to the end of the helper's answer.
    void doubleTap()
    {
        const int before = summons;
        QMetaObject::invokeMethod(helper.bridge(), "hotkey");
        while (summons == before)
            QCoreApplication::processEvents();
    }
    // The panel's bubble as drawn.
    QString bubbleText() const
    {
        QQuickWindow *w = window();
        auto *label = w ? w->contentItem()->findChild<QQuickItem *>(QStringLiteral("label")) : nullptr;
        return label ? label->property("text").toString() : QString();
    }
};

void BM_SummonToPanelDrawn(benchmark::State &state)
{
    Panel p;
    if (!p.start(state))
        return;
    const QString greeting = helperTexts::greeting(helperKeys::keyName(p.helper.talkKey()));
    // One summon: the double tap, the events it leaves, the frame; in ms.
    auto summon = [&p] {
        QElapsedTimer timer;
        timer.start();
        p.doubleTap();
        QCoreApplication::processEvents();
        if (QQuickWindow *w = p.window()) {
            benchmark::DoNotOptimize(w->grabWindow());
            bench::tellFrameSwapped(*w);
        }
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // The second double tap hides the panel; its fade ends before the next summon.
    auto dismiss = [&p] {
        p.doubleTap();
        QElapsedTimer waited;
        waited.start();
        while (p.window()->isVisible() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !p.window()->isVisible();
    };
    const double first = summon();
    if (!p.window() || p.bubbleText() != greeting || !p.window()->isVisible()) {
        state.SkipWithError("the panel did not show the greeting");
        return;
    }
    if (!dismiss()) {
        state.SkipWithError("the panel did not hide");
        return;
    }
    double worst = 0;
    int greeted = 0;
    for (auto _ : state) {
        const double ms = summon();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
        greeted += p.bubbleText() == greeting && p.window()->isVisible();
        if (!dismiss()) {
            state.SkipWithError("the panel did not hide");
            return;
        }
    }
    if (greeted != int(state.iterations())) {
        state.SkipWithError("a summon drew no greeting");
        return;
    }
    state.counters["first_ms"] = first;
    state.counters["worst_ms"] = worst;
    state.counters["greeted"] = greeted;
}
BENCHMARK(BM_SummonToPanelDrawn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_IdlePanelFrames(benchmark::State &state)
{
    Panel p;
    if (!p.start(state))
        return;
    // The idle life's updates as the helper sends them, each a second, the idle
    // look and its blink between them; the helper's own timers stay out of it.
    const char *const moods[] = {"idle", "wink", "idle", "happy", "idle", "surprised", "idle", "love", "idle", "sleepy"};
    const QJsonObject look = mascot::panelLook().toJson();
    auto update = [&](const char *mood) {
        HelperPanelState panel;
        panel.mood = QString::fromLatin1(mood);
        QMetaObject::invokeMethod(p.helper.bridge(), "show", Q_ARG(QString, QString::fromUtf8(panel.toJson(look, false))));
    };
    update("idle");
    QQuickWindow *w = p.window();
    if (!w || !w->isVisible()) {
        state.SkipWithError("the panel did not show");
        return;
    }
    int moodsShown = 0;
    const char *last = "idle";
    bench::drawFramesPaced(state, *w, 30, [&](qint64 frame) {
        if (frame % 30 == 0) {
            last = moods[(frame / 30) % std::size(moods)];
            update(last);
            ++moodsShown;
        }
    });
    // The panel drew from the updates sent.
    auto *view = qobject_cast<QQuickView *>(w);
    QObject *model = view ? view->rootContext()->contextProperty(QStringLiteral("panel")).value<QObject *>() : nullptr;
    if (!model || model->property("mood").toString() != QLatin1String(last)) {
        state.SkipWithError("the panel did not take the moods");
        return;
    }
    state.counters["moods"] = moodsShown;
}
BENCHMARK(BM_IdlePanelFrames)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
