// The day briefing's content and the week of brief notifications over a
// store of 10 000 tasks, 2 000 assignments and a week of meetings.
#include "briefings/day/DayBriefing.h"
#include "briefings/day/MorningBrief.h"

#include "platform/Clock.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

const QTimeZone benchZone("Europe/Moscow");
const QDateTime benchNow(QDate(2026, 12, 15), QTime(9, 30), benchZone);

struct BriefingStores {
    QList<TaskItem> tasks;
    QList<Delegation> assignments;
    QList<CalendarEvent> events;

    BriefingStores()
    {
        for (int i = 0; i < 10000; ++i) {
            TaskItem t;
            t.title = QStringLiteral("Задача %1").arg(i);
            // A spread of past and coming due dates, a tenth undated.
            if (i % 10 != 0)
                t.dueDate = benchNow.addSecs(qint64(i % 40 - 10) * 3600 * 6);
            t.priority = TaskItem::Priority(1 + i % 3);
            tasks << t;
        }
        for (int i = 0; i < 2000; ++i) {
            Delegation d = Delegation::make(QStringLiteral("Поручение %1").arg(i), QStringLiteral("Человек %1").arg(i % 40));
            d.due = benchNow.addDays(i % 14 - 7);
            if (i % 50 == 0)
                d.state = QStringLiteral("help");
            assignments << d;
        }
        for (int i = 0; i < 60; ++i) {
            CalendarEvent e;
            e.id = QString::number(i);
            e.title = QStringLiteral("Встреча %1").arg(i);
            e.start = benchNow.addSecs(qint64(i) * 3 * 3600 - 3600);
            e.end = e.start.addSecs(3600);
            events << e;
        }
    }
};

const BriefingStores &briefingStores()
{
    static const BriefingStores stores;
    return stores;
}

void composeBriefing(benchmark::State &state)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(benchZone);
    clock->setNow(benchNow);
    const BriefingStores &s = briefingStores();
    for (auto _ : state) {
        const auto items = dayBriefing::startItems(s.tasks, s.assignments, s.events, benchNow);
        const QString story = dayBriefing::localStory(s.tasks, s.assignments, s.events, benchNow);
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(story);
    }
}
BENCHMARK(composeBriefing)->Name("BM_BriefingItemsAndLocalStory")->Unit(benchmark::kMillisecond)->UseRealTime();

void layOutBriefs(benchmark::State &state)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(benchZone);
    clock->setNow(benchNow);
    const BriefingStores &s = briefingStores();
    WorkSchedule schedule;
    for (auto _ : state) {
        const auto requests = morningBrief::layOut({"morning", "day", "evening"}, morningBrief::Days::Daily, s.tasks,
                                                   s.assignments, schedule, benchNow, benchZone);
        benchmark::DoNotOptimize(requests);
    }
}
BENCHMARK(layOutBriefs)->Name("BM_MorningBriefsForAWeek")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
