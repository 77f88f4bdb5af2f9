// Task store load, operation latency and background write with 10 000 tasks,
// the reminders catch-up of 10 000 tasks, and the due-phrase reader.
#include "platform/Clock.h"
#include "platform/events/EventStore.h"
#include "tasks/DuePhrase.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskViews.h"

#include "StretchProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>

using namespace dunmar;
using dunmar::bench::StretchProbe;

namespace {

QList<TaskItem> manyTasks(int n)
{
    QList<TaskItem> out;
    out.reserve(n);
    const QDateTime now = Clock::instance().now();
    for (int i = 0; i < n; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Задача номер %1: позвонить, отправить, подготовить").arg(i);
        t.source = TaskItem::Source::Voice;
        t.sourceLabel = QStringLiteral("Голосовая заметка");
        t.due = i % 3 ? QStringLiteral("Завтра") : QStringLiteral("На неделе");
        t.priority = TaskItem::Priority(1 + i % 3);
        t.createdAt = now.addSecs(-i);
        t.dueDate = now.addDays(i % 30);
        if (i % 5 == 0)
            t.note = QStringLiteral("Подробности к задаче %1").arg(i);
        out << t;
    }
    return out;
}

struct Folder {
    QTemporaryDir dir;
    std::shared_ptr<events::EventStore> events{std::make_shared<events::EventStore>(QDir(dir.path()).filePath("calendars"))};
};

// The time the constructor takes to read and decode 10 000 tasks.
void BM_LoadTenThousand(benchmark::State &state)
{
    Folder folder;
    {
        TaskStore store(folder.dir.path(), folder.events);
        store.replaceTasks(manyTasks(10000));
    }
    for (auto _ : state) {
        std::optional<TaskStore> store;
        store.emplace(folder.dir.path(), folder.events);
        benchmark::DoNotOptimize(store->count());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTenThousand)->Iterations(30)->Unit(benchmark::kMillisecond);

// Operation latency: the time until an operation on a store of 10 000 tasks
// returns to the event loop. The write it starts runs on the writer's thread;
// `background` lets it finish before the next round, `busy` does not (quick
// succession: the snapshot is still held while the next change is made).
void BM_AddToTenThousand(benchmark::State &state)
{
    const bool settle = state.range(0) == 1;
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    store.flush();
    QCoreApplication::processEvents();
    const QList<TaskItem> batch = manyTasks(3);
    for (auto _ : state) {
        store.add(batch);
        state.PauseTiming();
        store.remove(store.tasks()[0]);
        store.remove(store.tasks()[0]);
        store.remove(store.tasks()[0]);
        if (settle)
            store.flush();
        QCoreApplication::processEvents(); // the turn of the event loop after an operation
        state.ResumeTiming();
    }
    state.SetLabel(settle ? "background write settled" : "writes in quick succession");
}
BENCHMARK(BM_AddToTenThousand)->Arg(1)->Arg(0)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_ToggleInTenThousand(benchmark::State &state)
{
    const bool settle = state.range(0) == 1;
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    store.flush();
    QCoreApplication::processEvents();
    const QUuid id = store.tasks()[5000].id;
    for (auto _ : state) {
        store.toggle(id);
        state.PauseTiming();
        if (settle)
            store.flush();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(settle ? "background write settled" : "writes in quick succession");
}
BENCHMARK(BM_ToggleInTenThousand)->Arg(1)->Arg(0)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SaveTenThousand(benchmark::State &state)
{
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    store.flush();
    for (auto _ : state) {
        store.save();
        state.PauseTiming();
        store.flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveTenThousand)->Iterations(30)->Unit(benchmark::kMillisecond);

// The background part: encoding and writing the file of 10 000 tasks, as the
// writer's thread does it (here waited for).
void BM_WriteTenThousandInBackground(benchmark::State &state)
{
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    store.flush();
    for (auto _ : state) {
        store.save();
        store.flush();
    }
}
BENCHMARK(BM_WriteTenThousandInBackground)->Unit(benchmark::kMillisecond);

// Runs the event loop until `done` holds (at most `limitMs`).
void runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer since;
    since.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || since.elapsed() > limitMs)
            loop.quit();
    });
    check.start();
    loop.exec();
}

// 10 000 open tasks without reminders (as the sync delivers them) get theirs:
// the wall time until the catch-up ends and the longest stretch the main
// thread was held meanwhile (on the wall clock, and in the main thread's own
// processor time); `after_ms` is the longest stretch of the change pass that
// follows (the folder read again, the mirror's pass).
void BM_CatchUpTenThousandReminders(benchmark::State &state)
{
    double wallMs = 0, longestMs = 0, busiestMs = 0, afterMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        {
            TaskStore prepared(folder.dir.path(), folder.events);
            prepared.replaceTasks(manyTasks(10000));
            prepared.flush();
        }
        TaskStore store(folder.dir.path(), folder.events);
        bool changed = false, passed = false;
        QObject::connect(folder.events.get(), &events::EventStore::changed, &store, [&] { changed = true; });
        QObject::connect(&store, &TaskStore::passFinished, &store, [&] { passed = changed; });
        state.ResumeTiming();

        QElapsedTimer wall;
        wall.start();
        std::optional<StretchProbe> probe(std::in_place);
        store.connectReminders();
        QFutureWatcher<void> caughtUp;
        caughtUp.setFuture(store.catchUpReminders());
        runUntil([&] { return caughtUp.isFinished() && !store.catchingUp(); }, 60000);
        wallMs += wall.nsecsElapsed() / 1e6;
        longestMs = std::max(longestMs, probe->longestMs());
        busiestMs = std::max(busiestMs, probe->busiestMs());

        state.PauseTiming();
        probe.emplace();
        runUntil([&] { return passed && !store.syncing(); }, 10000);
        afterMs = std::max(afterMs, probe->longestMs());
        probe.reset();
        if (folder.events->reminders({}).size() != 10000)
            state.SkipWithError("not every task got its reminder");
        state.ResumeTiming();
    }
    state.counters["wall_ms"] = wallMs / double(state.iterations());
    state.counters["longest_stretch_ms"] = longestMs;
    state.counters["busiest_stretch_cpu_ms"] = busiestMs;
    state.counters["after_ms"] = afterMs;
}
BENCHMARK(BM_CatchUpTenThousandReminders)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DuePhrases(benchmark::State &state)
{
    const QStringList phrases = {"завтра утром",       "до конца недели",   "через 2 недели",  "15 мая",
                                 "в пятницу",          "не в понедельник",  "на неделе",       "когда-нибудь",
                                 "in 3 days",          "next week",         "end of next week", "March 5th",
                                 "the 5th of March",   "we met on friday",  "tmrw",             "by end of day",
                                 "через пару дней",    "к концу месяца",    "двадцать пятого мая", "sometime"};
    const QDateTime now = Clock::instance().now();
    for (auto _ : state) {
        for (const QString &p : phrases)
            benchmark::DoNotOptimize(parseDuePhrase(p, now));
    }
    state.SetItemsProcessed(state.iterations() * phrases.size());
}
BENCHMARK(BM_DuePhrases);

// The tasks tab with 10 000 tasks: a pin changes the store and the tab's rows
// follow as row changes (the whole list is described again and compared).
void BM_TabRowsAfterOneChange(benchmark::State &state)
{
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    TasksTabModel tab;
    tab.setStore(&store);
    const QUuid id = store.tasks()[5000].id;
    for (auto _ : state) {
        store.togglePin(id);
        benchmark::DoNotOptimize(tab.rows()->count());
    }
}
BENCHMARK(BM_TabRowsAfterOneChange)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
