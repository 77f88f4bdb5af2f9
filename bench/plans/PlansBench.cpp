// The plans list at 10 000 meetings, the plan screen of a three-hour meeting
// and the quote match over a long excerpt, as the main thread sees them.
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace dunmar;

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

// A pin from the list at 10 000 meetings: the store's change and the list's
// rows worked out again (only the pinned card's row anew). Goal: under 16 ms.
void pinOneOfTenThousand(benchmark::State &state)
{
    StoreOf stored(manyMeetings(10000));
    MeetingStore &store = stored.store;
    PlansListModel list;
    list.setMeetings(&store);
    const QString id = json::fromUuid(store.meetings()[5000].id);
    for (auto _ : state)
        list.togglePin(id);
    store.flush();
}
BENCHMARK(pinOneOfTenThousand)->Unit(benchmark::kMillisecond);

// A tick of one task of a meeting at 10 000: the store's change and the list's
// rows worked out again (only that card's row anew). Goal: under 16 ms.
void tickOneOfTenThousand(benchmark::State &state)
{
    StoreOf stored(manyMeetings(10000));
    MeetingStore &store = stored.store;
    PlansListModel list;
    list.setMeetings(&store);
    const Meeting &m = store.meetings()[5000];
    const QUuid meeting = m.id, task = m.stages[1].tasks[2].id;
    for (auto _ : state)
        store.toggleTaskDone(task, meeting);
    store.flush();
}
BENCHMARK(tickOneOfTenThousand)->Unit(benchmark::kMillisecond);

// A three-hour meeting: 3 000 turns of two speakers, 80 tasks in 8 stages,
// each task's words spoken in one of the turns.
Meeting threeHourMeeting()
{
    const QStringList words{"договор", "бюджет", "пятница", "отчёт", "клиент", "поставка", "счёт", "оплата",
                            "макет", "сайт", "реклама", "склад", "налог", "юрист", "команда", "запуск"};
    Meeting m;
    m.title = QStringLiteral("Стратегическая сессия");
    m.createdAt = QDateTime::currentDateTimeUtc().addSecs(-4 * 3600);
    m.duration = 3 * 3600;
    m.status = Meeting::Status::Ready;
    m.speakers = {{0, QStringLiteral("Я"), 0}, {1, QStringLiteral("Марина"), 1}};
    for (int i = 0; i < 3000; ++i) {
        QStringList said;
        for (int w = 0; w < 14; ++w)
            said << words[(i * 7 + w * 3) % words.size()] + QString::number((i + w) % 23);
        m.turns << Turn{i, i % 2, i * 3.6, i * 3.6 + 3.4, said.join(u' ') + u'.', {}};
    }
    for (int s = 0; s < 8; ++s) {
        PlanStage stage;
        stage.title = QStringLiteral("Этап %1").arg(s + 1);
        for (int t = 0; t < 10; ++t) {
            const int turn = (s * 10 + t) * 37;
            PlanTask task;
            task.title = m.turns[turn].text.section(u' ', 0, 3);
            task.owner = 1;
            task.due = m.createdAt.addDays(s + 1);
            task.detail = QStringLiteral("Подробности задачи %1").arg(t);
            stage.tasks << task;
        }
        m.stages << stage;
    }
    m.summary = QStringLiteral("Обсудили стратегию на год.");
    m.decisions = {QStringLiteral("Запуск в апреле"), QStringLiteral("Бюджет утверждён")};
    m.questions = {QStringLiteral("Кто ведёт рекламу?")};
    return m;
}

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
        benchmark::DoNotOptimize(screen.stages()->count());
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
