// Merge, canonical export and apply at 10 000 items per collection. The
// export's encoding and the merge run on a worker; the copy taken for the
// export and the apply run on the main thread.
#include "sync/CanonicalJson.h"
#include "sync/Merge.h"
#include "sync/RecordCollection.h"
#include "sync/Snapshot.h"
#include "platform/events/EventStore.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskSyncCollection.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;
using sync::ItemMap;

namespace {

ItemMap items(int n, int changedEvery)
{
    ItemMap m;
    for (int i = 0; i < n; ++i) {
        const QByteArray v = R"({"title":"задача )" + QByteArray::number(i) + R"(","done":)" +
                             (changedEvery && i % changedEvery == 0 ? "true" : "false") + "}";
        m.insert(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), v);
    }
    return m;
}

void Merge10k(benchmark::State &state)
{
    const ItemMap base = items(10'000, 0), local = items(10'000, 7), remote = items(10'000, 11);
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::merge(base, local, remote));
}
BENCHMARK(Merge10k)->Unit(benchmark::kMillisecond);

QList<TaskItem> tasks10k()
{
    QList<TaskItem> tasks;
    for (int i = 0; i < 10'000; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Задача %1").arg(i);
        t.createdAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
        tasks.append(t);
    }
    return tasks;
}

struct TaskFixture {
    QTemporaryDir dir;
    TaskStore store{dir.path(), std::make_shared<events::EventStore>(dir.path() + QStringLiteral("/calendars"))};
    TaskSyncCollection collection{store};
    TaskFixture() { store.replaceTasks(tasks10k()); }
};

// The whole export: the items' canonical bytes (on a worker in a pass).
void ExportTasks10k(benchmark::State &state)
{
    TaskFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.collection.exportItems());
}
BENCHMARK(ExportTasks10k)->Unit(benchmark::kMillisecond);

// What the export takes on the main thread: the copy of the records.
void ExportTasksCopy10k(benchmark::State &state)
{
    TaskFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.collection.exportLater());
}
BENCHMARK(ExportTasksCopy10k)->Unit(benchmark::kMicrosecond);

// The apply of a merge that changed one task of 10 000 (main thread, with
// the store's save handed to its writer).
void ApplyTasks10k(benchmark::State &state)
{
    TaskFixture f;
    ItemMap merged = f.collection.exportItems();
    int n = 0;
    for (auto _ : state) {
        TaskItem t = f.store.tasks().first();
        t.title = QStringLiteral("Правка %1").arg(++n);
        t.reminderID.reset();
        merged.insert(sync::itemId(t.id), sync::canonical(t.toJson()));
        auto task = f.collection.apply(merged);
        benchmark::DoNotOptimize(task);
    }
    f.store.flush();
}
BENCHMARK(ApplyTasks10k)->Iterations(20)->Unit(benchmark::kMillisecond);

void Payload10k(benchmark::State &state)
{
    const ItemMap m = items(10'000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::readPayload(sync::payload(m)));
}
BENCHMARK(Payload10k)->Unit(benchmark::kMillisecond);

} // namespace
