// Task store load, add and save with 10 000 tasks, and the due-phrase reader.
#include "platform/Clock.h"
#include "platform/events/EventStore.h"
#include "tasks/DuePhrase.h"
#include "tasks/TaskStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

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

void BM_LoadTenThousand(benchmark::State &state)
{
    Folder folder;
    {
        TaskStore store(folder.dir.path(), folder.events);
        store.replaceTasks(manyTasks(10000));
    }
    for (auto _ : state) {
        TaskStore store(folder.dir.path(), folder.events);
        benchmark::DoNotOptimize(store.count());
    }
}
BENCHMARK(BM_LoadTenThousand)->Unit(benchmark::kMillisecond);

void BM_AddToTenThousandAndSave(benchmark::State &state)
{
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    const QList<TaskItem> batch = manyTasks(3);
    for (auto _ : state) {
        store.add(batch);
        state.PauseTiming();
        store.replaceTasks(store.tasks().mid(3));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddToTenThousandAndSave)->Unit(benchmark::kMillisecond);

void BM_SaveTenThousand(benchmark::State &state)
{
    Folder folder;
    TaskStore store(folder.dir.path(), folder.events);
    store.replaceTasks(manyTasks(10000));
    for (auto _ : state)
        store.save();
}
BENCHMARK(BM_SaveTenThousand)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
