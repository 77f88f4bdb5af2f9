// What an activation does to plan tasks on the main thread: 1 000 meetings of
// ten plan tasks, each task's reminder in the reminders store (10 000), none
// ticked and every note current, so the walk is the whole cost; 10 000 done
// tasks, none standing for a plan task. The notes and the done tasks' plan
// tasks are worked out on a worker; only the main thread's share is timed.
#include "BenchMeetings.h"
#include "meetings/MeetingStore.h"
#include "meetings/PlanMirror.h"
#include "meetings/PlanReminders.h"
#include "meetings/PlanTaskFollow.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcorotask.h>

using namespace dunmar;

namespace {

// Half an hour of remarks; ten tasks, each with its reminder's id.
Meeting plannedMeeting(int n)
{
    return bench::remarksMeeting(
        n, QStringLiteral("Планёрка %1").arg(n), 300, QStringLiteral("Марина"),
        QStringLiteral("По сайту нужно поправить форму заказа и проверить оплату, пункт %1"), [n](int i) {
            PlanTask t;
            t.title = QStringLiteral("Проверить оплату, пункт %1").arg(i * 30);
            t.owner = 1;
            t.reminderID = QStringLiteral("plan-%1-%2").arg(n).arg(i);
            t.sent = true;
            return t;
        });
}

template<typename Pred>
void spin(Pred done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Home {
    QTemporaryDir dir;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<SettingsSuite> suite;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<RemindersStore> reminders;
    std::unique_ptr<TaskStore> tasks;

    Home()
    {
        events = std::make_shared<events::EventStore>(dir.path() + "/calendars");
        events->setAccess(events::EventStore::Access::Granted);
        suite = std::make_unique<SettingsSuite>(QStringLiteral("bench"), dir.path() + "/settings.json");
        meetings = std::make_unique<MeetingStore>(dir.path() + "/meetings");
        spin([&] { return meetings->isLoaded(); });
        QList<events::Reminder> batch;
        for (int n = 0; n < 1000; ++n) {
            const Meeting m = plannedMeeting(n);
            meetings->put(m);
            for (const PlanTask &t : m.stages[0].tasks) {
                events::Reminder r;
                r.id = *t.reminderID;
                r.title = t.title;
                r.notes = planTaskReminderNotes(t, m);
                batch << r;
            }
        }
        bool saved = false;
        QObject context;
        events->saveNewReminders(batch, &context, [&](const QList<events::Result> &) { saved = true; });
        spin([&] { return saved; });
        reminders = std::make_unique<RemindersStore>(events, suite.get());
        reminders->requestAccess();
        spin([&] { return reminders->loaded() && reminders->items().size() == 10'000; });
        tasks = std::make_unique<TaskStore>(dir.path() + "/tasks", events);
        QList<TaskItem> done;
        for (int i = 0; i < 10'000; ++i) {
            TaskItem t;
            t.title = QStringLiteral("Отправить счёт номер %1").arg(i);
            t.done = true;
            done << t;
        }
        tasks->add(done);
    }
};

Home &home()
{
    static Home h;
    return h;
}

void BM_PlanTasksFollowReminders(benchmark::State &state)
{
    Home &h = home();
    for (auto _ : state)
        syncPlanTasksFromReminders(*h.meetings, *h.reminders);
}
BENCHMARK(BM_PlanTasksFollowReminders)->Unit(benchmark::kMillisecond);

void BM_PlanTaskReminderNotes(benchmark::State &state)
{
    Home &h = home();
    for (auto _ : state) {
        // The main thread's part: the copies handed to the worker, the
        // changes written back (none here). The worker's part is awaited apart.
        auto refresh = refreshPlanTaskReminderNotes(h.meetings.get(), h.reminders.get());
        state.PauseTiming();
        QCoro::waitFor(std::move(refresh));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlanTaskReminderNotes)->Unit(benchmark::kMillisecond)->Iterations(2); // each waits for the worker

void BM_DoneTasksMirrorIntoPlans(benchmark::State &state)
{
    Home &h = home();
    for (auto _ : state) {
        // The main thread's part: the copies handed to the worker, the plan
        // tasks marked done (none here). The worker's part is awaited apart.
        auto mirror = mirrorDoneTasksToPlans(h.meetings.get(), h.tasks.get());
        state.PauseTiming();
        QCoro::waitFor(std::move(mirror));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DoneTasksMirrorIntoPlans)->Unit(benchmark::kMillisecond)->Iterations(2); // each waits for the worker

} // namespace
