// The plans list at 10 000 meetings (its model and the tab scrolled, drawn
// offscreen), the plan screen of a three-hour meeting and the quote match
// over a long excerpt, as the main thread sees them.
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "meetings/MinutesPdf.h"
#include "meetings/TurnKeywordIndex.h"
#include "platform/JsonCoding.h"
#include "plans/MeetingDisplay.h"
#include "plans/PlanLines.h"
#include "plans/PlanScreenModel.h"
#include "plans/PlansListModel.h"
#include "plans/QuoteLocator.h"
#include "plans/TaskSourceModel.h"

#include "FrameLoop.h"
#include "ThreeHourMeeting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace dunmar;
using dunmar::bench::threeHourMeeting;

namespace {

QList<Meeting> manyMeetings(int n)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Meeting> out;
    for (int i = 0; i < n; ++i) {
        Meeting m;
        m.title = QStringLiteral("Планёрка %1").arg(i);
        m.createdAt = now.addSecs(-qint64(i) * 3571 % 9000000);
        m.duration = 1800;
        m.status = Meeting::Status::Ready;
        m.pinned = i % 97 == 0 ? std::optional<bool>(true) : std::nullopt;
        for (int s = 0; s < 3; ++s) {
            PlanStage stage;
            stage.title = QStringLiteral("Этап %1").arg(s);
            for (int t = 0; t < 4; ++t) {
                PlanTask task;
                task.title = QStringLiteral("Задача %1").arg(t);
                task.done = (i + t) % 3 == 0;
                stage.tasks << task;
            }
            m.stages << stage;
        }
        out << m;
    }
    return out;
}

void sortTenThousand(benchmark::State &state)
{
    const QList<Meeting> meetings = manyMeetings(10000);
    for (auto _ : state) {
        QList<const Meeting *> sorted;
        for (const Meeting &m : meetings)
            sorted << &m;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Meeting *a, const Meeting *b) { return meetingDisplay::listOrder(*a, *b); });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(sortTenThousand)->Unit(benchmark::kMillisecond);

void cardRowsTenThousand(benchmark::State &state)
{
    const QList<Meeting> meetings = manyMeetings(10000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        QList<QVariantMap> rows;
        rows.reserve(meetings.size());
        for (const Meeting &m : meetings)
            rows << planLines::cardRow(m, now, std::nullopt);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(cardRowsTenThousand)->Unit(benchmark::kMillisecond);

// A loaded store over a folder of its own holding these meetings' files.
struct StoreOf {
    explicit StoreOf(const QList<Meeting> &meetings) : store(written(dir, meetings))
    {
        while (!store.isLoaded())
            QCoreApplication::processEvents();
    }
    static QString written(const QTemporaryDir &dir, const QList<Meeting> &meetings)
    {
        for (const Meeting &m : meetings) {
            QFile f(dir.path() + "/" + json::fromUuid(m.id) + ".json");
            f.open(QIODevice::WriteOnly);
            f.write(m.toFileBytes());
        }
        return dir.path();
    }
    QTemporaryDir dir;
    MeetingStore store;
};

// The card values a first screen of the tab reads.
constexpr int screenful = 8;

void readFirstScreen(const PlansListModel &list)
{
    for (int i = 0; i < screenful && i < list.rows()->count(); ++i)
        benchmark::DoNotOptimize(list.rows()->get(i));
}

// The tab opened at 10 000 meetings: the sort, what the list does up front
// and the card values of the first screen. Goal: under 16 ms.
void firstFillOfTenThousand(benchmark::State &state)
{
    StoreOf stored(manyMeetings(10000));
    for (auto _ : state) {
        PlansListModel list;
        list.setMeetings(&stored.store);
        readFirstScreen(list);
    }
    stored.store.flush();
}
BENCHMARK(firstFillOfTenThousand)->Unit(benchmark::kMillisecond);

// A pin from the list at 10 000 meetings: the store's change, the list's
// order worked out again and the pinned card's values read anew, as the view
// does on its one row change. Goal: under 16 ms.
void pinOneOfTenThousand(benchmark::State &state)
{
    StoreOf stored(manyMeetings(10000));
    MeetingStore &store = stored.store;
    PlansListModel list;
    list.setMeetings(&store);
    readFirstScreen(list);
    const QString id = json::fromUuid(store.meetings()[5000].id);
    for (auto _ : state) {
        list.togglePin(id);
        benchmark::DoNotOptimize(list.rows()->get(list.rows()->indexOf(id)));
    }
    store.flush();
}
BENCHMARK(pinOneOfTenThousand)->Unit(benchmark::kMillisecond);

// A tick of one task of a meeting at 10 000: the store's change, the list's
// order worked out again and that card's values read anew. Goal: under 16 ms.
void tickOneOfTenThousand(benchmark::State &state)
{
    StoreOf stored(manyMeetings(10000));
    MeetingStore &store = stored.store;
    PlansListModel list;
    list.setMeetings(&store);
    const Meeting &m = store.meetings()[5000];
    const QUuid meeting = m.id, task = m.stages[1].tasks[2].id;
    const QString id = json::fromUuid(meeting);
    readFirstScreen(list);
    benchmark::DoNotOptimize(list.rows()->get(list.rows()->indexOf(id)));
    for (auto _ : state) {
        store.toggleTaskDone(task, meeting);
        benchmark::DoNotOptimize(list.rows()->get(list.rows()->indexOf(id)));
    }
    store.flush();
}
BENCHMARK(tickOneOfTenThousand)->Unit(benchmark::kMillisecond);

// The plans tab at 10 000 meetings drawn offscreen, scrolled down by about
// three cards a frame. The goal is no frame over 16 ms ("worst_ms").
void scrollTabOfTenThousand(benchmark::State &state)
{
    // The app model the tab reads lives in a home of its own.
    QTemporaryDir home;
    for (const char *place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(place, home.path().toUtf8());
    StoreOf stored(manyMeetings(10000));

    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(480, 760);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Dunmar.Plans\nimport Dunmar.Model\nPlansTab { app: AppModel; width: 436; height: 720 }", QUrl());
    std::unique_ptr<QObject> tab(component.create());
    auto *item = qobject_cast<QQuickItem *>(tab.get());
    auto *list = tab ? tab->findChild<PlansListModel *>() : nullptr;
    if (!item || !list) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    list->setMeetings(&stored.store);
    item->setParentItem(window.contentItem());
    bench::drawFrames(state, window, [&](qint64 frame) { item->setProperty("contentY", double(frame) * 480.0); });
    tab.reset();
    stored.store.flush();
}
BENCHMARK(scrollTabOfTenThousand)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Goal: the plan screen opens on a three-hour meeting in under 100 ms.
void openThreeHourMeeting(benchmark::State &state)
{
    StoreOf stored({});
    MeetingStore &store = stored.store;
    const Meeting m = threeHourMeeting();
    store.put(m);
    Navigation nav;
    for (auto _ : state) {
        PlanScreenModel screen;
        screen.setNav(&nav);
        screen.setMeetings(&store);
        screen.setWidth(1200);
        screen.setMeetingId(json::fromUuid(m.id));
        benchmark::DoNotOptimize(screen.planRows()->count());
    }
    store.flush();
}
BENCHMARK(openThreeHourMeeting)->Unit(benchmark::kMillisecond);

// Goal: a tick on a three-hour meeting redraws in under 16 ms.
void tickInThreeHourMeeting(benchmark::State &state)
{
    StoreOf stored({});
    MeetingStore &store = stored.store;
    const Meeting m = threeHourMeeting();
    store.put(m);
    Navigation nav;
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(&store);
    screen.setWidth(1200);
    screen.setMeetingId(json::fromUuid(m.id));
    const QString task = json::fromUuid(m.stages[3].tasks[4].id);
    for (auto _ : state)
        screen.toggleDone(task);
    store.flush();
}
BENCHMARK(tickInThreeHourMeeting)->Unit(benchmark::kMillisecond);

// A tick from the plan screen of a three-hour meeting, end to end: the
// store's change, the screen's rows, the plans list and the ticked task's
// unfolded source block read again as the view reads it. Goal: under 16 ms.
void tickWithTheSourceOpen(benchmark::State &state)
{
    StoreOf stored({});
    MeetingStore &store = stored.store;
    const Meeting m = threeHourMeeting();
    store.put(m);
    Navigation nav;
    PlansListModel list;
    list.setMeetings(&store);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(&store);
    screen.setWidth(1200);
    screen.setMeetingId(json::fromUuid(m.id));
    const QString task = json::fromUuid(m.stages[3].tasks[4].id);
    TaskSourceModel source;
    source.setNav(&nav);
    source.setMeetings(&store);
    source.setMeetingId(json::fromUuid(m.id));
    source.setTaskId(task);
    benchmark::DoNotOptimize(source.quote()); // unfolded before the ticks
    for (auto _ : state) {
        screen.toggleDone(task);
        benchmark::DoNotOptimize(source.detail());
        benchmark::DoNotOptimize(source.noteShown());
        benchmark::DoNotOptimize(source.hasTurn());
        benchmark::DoNotOptimize(source.speakerName());
        benchmark::DoNotOptimize(source.speakerColor());
        benchmark::DoNotOptimize(source.time());
        benchmark::DoNotOptimize(source.quote());
        benchmark::DoNotOptimize(source.canListen());
        benchmark::DoNotOptimize(source.listenText());
    }
    store.flush();
}
BENCHMARK(tickWithTheSourceOpen)->Unit(benchmark::kMillisecond);

// Goal: every task's source turn of a three-hour meeting in under 16 ms,
// over the turns' index the store keeps while the transcript stays.
void sourceTurnsOfEightyTasks(benchmark::State &state)
{
    const Meeting m = threeHourMeeting();
    const TurnKeywordIndex index(m.turns);
    const QList<PlanTask> tasks = m.allTasks();
    for (auto _ : state)
        for (const PlanTask &t : tasks)
            benchmark::DoNotOptimize(index.sourceTurn(t));
}
BENCHMARK(sourceTurnsOfEightyTasks)->Unit(benchmark::kMillisecond);

// The index made once after the transcript of a three-hour meeting changed.
void turnIndexOfThreeHourMeeting(benchmark::State &state)
{
    const Meeting m = threeHourMeeting();
    for (auto _ : state)
        benchmark::DoNotOptimize(TurnKeywordIndex(m.turns).turnCount());
}
BENCHMARK(turnIndexOfThreeHourMeeting)->Unit(benchmark::kMillisecond);

// The protocol of a meeting with 300 tasks, written on the main thread.
// Goal: under 150 ms.
void protocolOfThreeHundredTasks(benchmark::State &state)
{
    Meeting m = threeHourMeeting();
    m.stages.clear();
    for (int s = 0; s < 10; ++s) {
        PlanStage stage;
        stage.title = QStringLiteral("Этап %1: подготовка и согласование").arg(s + 1);
        stage.goal = QStringLiteral("Цель этапа %1").arg(s + 1);
        for (int t = 0; t < 30; ++t) {
            PlanTask task;
            task.title = QStringLiteral("Задача %1 этапа %2 — согласовать с клиентом и юристом").arg(t + 1).arg(s + 1);
            task.owner = t % 2;
            task.due = m.createdAt.addDays(t % 14);
            stage.tasks << task;
        }
        m.stages << stage;
    }
    for (auto _ : state) {
        const std::optional<QString> path = minutesPDF(m);
        if (!path) {
            state.SkipWithError("the protocol was not written");
            break;
        }
        state.PauseTiming();
        QDir(QFileInfo(*path).path()).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(protocolOfThreeHundredTasks)->Unit(benchmark::kMillisecond);

// The match of a 40-piece quote over 2 000 recognised pieces. Goal: under 5 ms.
void matchQuoteOverTwoThousandSegments(benchmark::State &state)
{
    const QStringList words{"договор", "бюджет", "пятница", "отчёт", "клиент", "поставка", "счёт", "оплата"};
    QStringList segments;
    for (int i = 0; i < 2000; ++i)
        segments << words[i % words.size()] + QString::number(i % 7);
    QStringList quote;
    for (int i = 0; i < 40; ++i)
        quote << words[(i * 3) % words.size()];
    const QString q = quote.join(u' ');
    for (auto _ : state)
        benchmark::DoNotOptimize(quoteLocator::matchQuoteSegments(q, segments));
}
BENCHMARK(matchQuoteOverTwoThousandSegments)->Unit(benchmark::kMillisecond);

} // namespace
