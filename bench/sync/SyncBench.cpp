// Merge and canonical export at 10 000 items per collection.
#include "sync/CanonicalJson.h"
#include "sync/Merge.h"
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

void ExportTasks10k(benchmark::State &state)
{
    QTemporaryDir dir;
    TaskStore store(dir.path(), std::make_shared<events::EventStore>(dir.path() + QStringLiteral("/calendars")));
    QList<TaskItem> tasks;
    for (int i = 0; i < 10'000; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Задача %1").arg(i);
        t.createdAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
        tasks.append(t);
    }
    store.replaceTasks(tasks);
    TaskSyncCollection collection(store);
    for (auto _ : state) {
        ItemMap out;
        const ItemMap exported = collection.exportItems();
        for (auto it = exported.constBegin(); it != exported.constEnd(); ++it)
            out.insert(out.constEnd(), it.key(), sync::canonicalOrSame(it.value()));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(ExportTasks10k)->Unit(benchmark::kMillisecond);

void Payload10k(benchmark::State &state)
{
    const ItemMap m = items(10'000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::readPayload(sync::payload(m)));
}
BENCHMARK(Payload10k)->Unit(benchmark::kMillisecond);

} // namespace
