// The plan screen of a three-hour meeting (3 000 turns, 80 tasks) as the
// window draws it offscreen: opened to its first frame on the plan and on the
// transcript tab, the frame after a tick, and the transcript and the plan
// scrolled. Goals: open under 100 ms, frames under 16 ms ("worst_ms").
#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "model/AppModel.h"
#include "platform/JsonCoding.h"
#include "plans/PlanScreenModel.h"

#include "FrameLoop.h"
#include "ThreeHourMeeting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace dunmar;
using dunmar::bench::threeHourMeeting;

namespace {

// The app model over a home of its own holding the meeting, and a 1200 × 800
// window (the wide layout) with the screen's component.
class ScreenBench
{
public:
    ScreenBench()
    {
        qputenv("DUNMAR_HOME", QFile::encodeName(m_home.path()));
        m_app = AppModel::shared();
        MeetingStore *store = m_app->meetings();
        while (!store->isLoaded())
            QCoreApplication::processEvents();
        m_meeting = threeHourMeeting();
        store->put(m_meeting);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1200, 800);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_component = std::make_unique<QQmlComponent>(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Plans/PlanScreen.qml")));
    }
    ~ScreenBench()
    {
        m_screen.reset();
        m_app->meetings()->flush();
    }

    QString error() const { return m_component->errorString(); }
    QQuickWindow &window() { return *m_window; }
    const Meeting &meeting() const { return m_meeting; }
    void setTab(PlanTab::Value tab) { m_app->nav()->setPlanTab(tab); }

    // The screen made and placed in the window; false when it could not be.
    bool open()
    {
        m_screen.reset(qobject_cast<QQuickItem *>(m_component->createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue<QObject *>(m_app)}, {QStringLiteral("meetingId"), json::fromUuid(m_meeting.id)}})));
        if (!m_screen)
            return false;
        m_screen->setParentItem(m_window->contentItem());
        m_screen->setSize(m_window->size());
        return true;
    }
    void close()
    {
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    PlanScreenModel *model() const { return m_screen ? m_screen->findChild<PlanScreenModel *>() : nullptr; }
    // The screen's scrolling area: the tallest visible flickable.
    QQuickItem *scroller() const
    {
        QQuickItem *best = nullptr;
        for (QQuickItem *item : m_screen->findChildren<QQuickItem *>())
            if (item->inherits("QQuickFlickable") && item->isVisible() && (!best || item->height() > best->height()))
                best = item;
        return best;
    }

private:
    QTemporaryDir m_home;
    AppModel *m_app = nullptr;
    Meeting m_meeting;
    std::unique_ptr<QQuickWindow> m_window;
    QQmlEngine m_engine;
    std::unique_ptr<QQmlComponent> m_component;
    std::unique_ptr<QQuickItem> m_screen;
};

ScreenBench &bench()
{
    static ScreenBench shared;
    return shared;
}

// Goal: the screen made and its first frame drawn in under 100 ms.
void openOnTab(benchmark::State &state, PlanTab::Value tab)
{
    ScreenBench &b = bench();
    b.setTab(tab);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!b.open()) {
            state.SkipWithError(b.error().toUtf8().constData());
            return;
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(b.window().grabWindow());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        b.close();
    }
}

void openThreeHourPlan(benchmark::State &state)
{
    openOnTab(state, PlanTab::Value::Plan);
}
BENCHMARK(openThreeHourPlan)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void openThreeHourTranscript(benchmark::State &state)
{
    openOnTab(state, PlanTab::Value::Text);
}
BENCHMARK(openThreeHourTranscript)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Goal: the frame after a plan task's tick under 16 ms.
void tickRedrawn(benchmark::State &state)
{
    ScreenBench &b = bench();
    b.setTab(PlanTab::Value::Plan);
    if (!b.open()) {
        state.SkipWithError(b.error().toUtf8().constData());
        return;
    }
    PlanScreenModel *model = b.model();
    const QString task = json::fromUuid(b.meeting().stages[0].tasks[2].id);
    bench::drawFrames(state, b.window(), [&](qint64) { model->toggleDone(task); });
    b.close();
}
BENCHMARK(tickRedrawn)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// Goal: no frame over 16 ms while the view scrolls 240 px a frame, down to
// the end and back up: about three turns of the transcript, or four task rows
// of the plan, made as they come into view.
void scrollTab(benchmark::State &state, PlanTab::Value tab)
{
    ScreenBench &b = bench();
    b.setTab(tab);
    if (!b.open()) {
        state.SkipWithError(b.error().toUtf8().constData());
        return;
    }
    b.window().grabWindow();
    QQuickItem *scroller = b.scroller();
    double step = 240;
    bench::drawFrames(state, b.window(), [&](qint64) {
        const double top = scroller->property("originY").toDouble();
        const double bottom = top + scroller->property("contentHeight").toDouble() - scroller->height();
        double y = scroller->property("contentY").toDouble() + step;
        if (y > bottom || y < top) {
            step = -step;
            y = std::clamp(y, top, bottom);
        }
        scroller->setProperty("contentY", y);
    });
    b.close();
}

void transcriptScrolled(benchmark::State &state)
{
    scrollTab(state, PlanTab::Value::Text);
}
BENCHMARK(transcriptScrolled)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void planScrolled(benchmark::State &state)
{
    scrollTab(state, PlanTab::Value::Plan);
}
BENCHMARK(planScrolled)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
