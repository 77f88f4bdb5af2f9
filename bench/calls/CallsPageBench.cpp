// The call history page drawn offscreen over 300 entries: its first frame, a
// filter switch and a new call on top redrawn, and the list scrolled from
// the first row to the last and back. The goals: the first frame under
// 100 ms, every other frame under 16 ms ("worst_ms").
#include "calls/CallEngineFixture.h"
#include "calls/CallLog.h"
#include "calls/views/CallsViewModel.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include "FrameLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace dunmar::calls {
namespace {

using Outcome = CallLog::Outcome;

// 300 calls over the last five weeks from a dozen people, every outcome,
// one in eight by video, one in ten recorded with its meeting.
QList<CallLog::Entry> pageHistory(const QDateTime &now, MeetingStore &meetings, int count)
{
    QList<CallLog::Entry> out;
    for (int i = 0; i < count; ++i) {
        CallLog::Entry e;
        e.name = QStringLiteral("Коллега %1").arg(i % 12);
        e.peers = {QStringLiteral("acc-%1").arg(i % 12)};
        e.room = QStringLiteral("dm:acc-%1:acc-me").arg(i % 12);
        e.outgoing = i % 3 == 0;
        e.video = i % 8 == 0;
        e.outcome = Outcome(i % 5);
        e.duration = e.outcome == Outcome::Answered ? double(30 + i * 7 % 3000) : 0;
        e.startedAt = now.addSecs(-qint64(i) * 10000 - 60);
        if (e.outcome == Outcome::Answered)
            e.connectedAt = e.startedAt.addSecs(4);
        if (i % 10 == 0) {
            Meeting m;
            m.title = e.name;
            m.status = i % 20 == 0 ? Meeting::Status::Ready : Meeting::Status::Processing;
            meetings.put(m);
            e.recorded = true;
            e.recordedMeetingID = m.id;
        }
        out << e;
    }
    return out;
}

// The page alone in a 1200 × 900 window over its own history.
struct PageScene {
    QTemporaryDir home;
    ScopedVirtualClock clock;
    SettingsSuite settings{QStringLiteral("bench"), QDir(home.path()).filePath(QStringLiteral("prefs.json"))};
    test::Engine engine;
    MeetingStore meetings{QDir(home.path()).filePath(QStringLiteral("meetings"))};
    std::unique_ptr<CallLog> log;
    QQmlPropertyMap app;
    QQuickWindow window;
    QQmlEngine qml;
    std::unique_ptr<QQuickItem> page;
    QString error;
    // Inside the chat list, which scrolls it and shows its first 900 points.
    bool embedded = false;

    PageScene()
    {
        const QTimeZone moscow("Europe/Moscow");
        clock->setTimeZone(moscow);
        clock->setNow(QDateTime(QDate(2027, 3, 18), QTime(12, 0), moscow));
        while (!meetings.isLoaded()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        const QString path = QDir(home.path()).filePath(QStringLiteral("calls.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(CallLog::encode(pageHistory(clock->now(), meetings, CallLog::maxEntries)));
        file.close();
        log = std::make_unique<CallLog>(path, &settings);
        app.insert(QStringLiteral("meetings"), QVariant::fromValue<QObject *>(&meetings));
        window.resize(1200, 900);
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    ~PageScene() { page.reset(); }

    // Makes the page; false (with `error`) when it cannot be made.
    bool make()
    {
        QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Calls/CallsView.qml")));
        page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
             {QStringLiteral("log"), QVariant::fromValue<QObject *>(log.get())},
             {QStringLiteral("engine"), QVariant::fromValue<QObject *>(engine.m.get())},
             {QStringLiteral("embedded"), embedded},
             {QStringLiteral("shownHeight"), embedded ? 900.0 : qInf()}})));
        if (!page) {
            error = component.errorString();
            return false;
        }
        if (auto *model = viewModel()) {
            model->setSettings(&settings);
            model->setOwnAccount(QStringLiteral("acc-me"));
        }
        if (!embedded)
            page->setSize(QSizeF(1200, 900));
        else
            page->setWidth(420);
        page->setParentItem(window.contentItem());
        return true;
    }
    CallsViewModel *viewModel() const
    {
        return page ? qobject_cast<CallsViewModel *>(page->property("viewModel").value<QObject *>()) : nullptr;
    }
    QObject *list() const { return page ? page->findChild<QObject *>(QStringLiteral("callsList")) : nullptr; }
    // As a chip does it.
    void chooseFilter(int index) { QMetaObject::invokeMethod(page.get(), "chooseFilter", Q_ARG(QVariant, index)); }
};

// Made and drawn: from nothing to the first frame with the history on it.
void drawnFirst(benchmark::State &state, bool embedded)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PageScene scene;
    scene.embedded = embedded;
    scene.window.grabWindow();
    double worst = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!scene.make()) {
            state.SkipWithError(scene.error.toUtf8().constData());
            return;
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(scene.window.grabWindow());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds);
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
        state.PauseTiming();
        scene.page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The first page of the run also compiles the views' types: the worst is that one.
    state.counters["worst_ms"] = worst * 1000.0;
    if (!frames.empty()) {
        const auto middle = frames.begin() + std::ptrdiff_t(frames.size() / 2);
        std::nth_element(frames.begin(), middle, frames.end());
        state.counters["median_ms"] = *middle * 1000.0;
    }
}
void BM_PageFirstDrawnOfThreeHundred(benchmark::State &state)
{
    drawnFirst(state, false);
}
BENCHMARK(BM_PageFirstDrawnOfThreeHundred)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The same inside the chat list's calls chip: only what its scroll shows is made.
void BM_EmbeddedFirstDrawnOfThreeHundred(benchmark::State &state)
{
    drawnFirst(state, true);
}
BENCHMARK(BM_EmbeddedFirstDrawnOfThreeHundred)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// "Все" to "Пропущенные" and back by the chips, each with its frame.
void BM_FilterSwitchRedrawn(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PageScene scene;
    if (!scene.make()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    bench::drawFrames(state, scene.window, [&](qint64 frame) { scene.chooseFilter(frame % 2 == 0 ? 1 : 0); });
}
BENCHMARK(BM_FilterSwitchRedrawn)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The same switches at 60 frames a second, one every 20 frames: the rows'
// 0.25 s ease-out drawn frame by frame.
void BM_FilterSwitchEased(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PageScene scene;
    if (!scene.make()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    bench::drawFramesPaced(state, scene.window, 60, [&](qint64 frame) {
        if (frame % 20 == 0)
            scene.chooseFilter(frame % 40 == 0 ? 1 : 0);
    });
}
BENCHMARK(BM_FilterSwitchEased)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);

// A missed call arrives on top of a full history (the oldest leaves), with its frame.
void BM_NewEntryOnTopRedrawn(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PageScene scene;
    if (!scene.make()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    bench::drawFrames(state, scene.window, [&](qint64 frame) {
        CallLog::Entry e;
        e.name = QStringLiteral("Новый %1").arg(frame);
        e.peers = {QStringLiteral("acc-new")};
        e.startedAt = scene.clock->now().addSecs(frame);
        scene.log->add(e);
    });
    scene.log->flush();
}
BENCHMARK(BM_NewEntryOnTopRedrawn)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The list wheeled 120 points a frame from the top to its end and back.
void BM_ScrollThreeHundredRows(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PageScene scene;
    if (!scene.make()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    QObject *list = scene.list();
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    scene.window.grabWindow();
    QCoreApplication::processEvents();
    double step = 120;
    bench::drawFrames(state, scene.window, [&](qint64) {
        const double origin = list->property("originY").toDouble();
        const double end = origin + list->property("contentHeight").toDouble() - list->property("height").toDouble();
        double y = list->property("contentY").toDouble() + step;
        if (y >= end || y <= origin) {
            step = -step;
            y = std::clamp(y, origin, end);
        }
        list->setProperty("contentY", y);
    });
    state.counters["rows"] = double(scene.viewModel()->rows()->count());
}
BENCHMARK(BM_ScrollThreeHundredRows)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dunmar::calls
