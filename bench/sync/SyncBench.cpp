// Merge, canonical export and apply at 10 000 items per collection. The
// export's encoding and the merge run on a worker; the copy taken for the
// export and the apply run on the main thread.
#include "sync/CanonicalJson.h"
#include "sync/Merge.h"
#include "sync/RecordCollection.h"
#include "sync/Snapshot.h"
#include "people/PeopleStore.h"
#include "people/PeopleSyncCollection.h"
#include "platform/events/EventStore.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectSyncCollection.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskSyncCollection.h"
#include "team/TeamStore.h"
#include "team/TeamSyncCollection.h"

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
    QByteArray edited(int n) const
    {
        TaskItem t = store.tasks().first();
        t.title = QStringLiteral("Правка %1").arg(n);
        t.reminderID.reset();
        return sync::canonical(t.toJson());
    }
    QString firstId() const { return sync::itemId(store.tasks().first().id); }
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

// The other record collections: a store of 10 000 and a merge that changed
// one record, applied whole (main thread).
template<class Store, class Collection>
struct StoreFixture {
    QTemporaryDir dir;
    Store store;
    Collection collection{store};
    explicit StoreFixture(const QString &file) : store(dir.path() + QLatin1Char('/') + file) {}
};

const QDateTime benchTime = QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());

QList<Person> people10k()
{
    QList<Person> out;
    for (int i = 0; i < 10'000; ++i) {
        Person p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("Человек %1").arg(i);
        p.company = QStringLiteral("Талвек");
        p.createdAt = benchTime;
        out << p;
    }
    return out;
}

QList<Delegation> team10k()
{
    QList<Delegation> out;
    for (int i = 0; i < 10'000; ++i)
        out << Delegation::make(QStringLiteral("Поручение %1").arg(i), QStringLiteral("Олег"));
    return out;
}

QList<Project> boards10k()
{
    QList<Project> out;
    for (int i = 0; i < 10'000; ++i) {
        Project p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("Доска %1").arg(i);
        p.columns = {QStringLiteral("Надо"), QStringLiteral("Готово")};
        p.createdAt = benchTime;
        out << p;
    }
    return out;
}

struct PeopleFixture : StoreFixture<PeopleStore, PeopleSyncCollection> {
    PeopleFixture() : StoreFixture(QStringLiteral("people.json")) { store.replaceAll(people10k()); store.flush(); }
    QByteArray edited(int n) const
    {
        Person p = store.people().first();
        p.company = QStringLiteral("Правка %1").arg(n);
        return sync::canonical(p.toJson());
    }
    QString firstId() const { return sync::itemId(store.people().first().id); }
};

struct TeamFixture : StoreFixture<TeamStore, TeamSyncCollection> {
    TeamFixture() : StoreFixture(QStringLiteral("team.json"))
    {
        const QList<Delegation> all = team10k();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            store.insertFront(*it);
        store.flush();
    }
    QByteArray edited(int n) const
    {
        Delegation d = store.items().first();
        d.checkReminderID.reset();
        d.title = QStringLiteral("Правка %1").arg(n);
        return sync::canonical(d.toJson());
    }
    QString firstId() const { return sync::itemId(store.items().first().id); }
};

struct ProjectFixture : StoreFixture<ProjectStore, ProjectSyncCollection> {
    ProjectFixture() : StoreFixture(QStringLiteral("projects.json")) { store.replaceAll(boards10k()); store.flush(); }
    QByteArray edited(int n) const
    {
        Project p = store.projects().first();
        p.name = QStringLiteral("Правка %1").arg(n);
        return sync::canonical(p.toJson());
    }
    QString firstId() const { return sync::itemId(store.projects().first().id); }
};

template<class Fixture>
void ApplyWhole10k(benchmark::State &state)
{
    Fixture f;
    ItemMap merged = f.collection.exportItems();
    int n = 0;
    for (auto _ : state) {
        merged.insert(f.firstId(), f.edited(++n));
        auto task = f.collection.apply(merged);
        benchmark::DoNotOptimize(task);
    }
    f.store.flush();
}
BENCHMARK(ApplyWhole10k<PeopleFixture>)->Name("ApplyPeople10k")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyWhole10k<TeamFixture>)->Name("ApplyTeam10k")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyWhole10k<ProjectFixture>)->Name("ApplyProjects10k")->Iterations(20)->Unit(benchmark::kMillisecond);

// What the engine runs on the main thread: the apply of the merge's changes
// against the export (one record of 10 000), the store's write left to its
// writer.
template<class Fixture>
void ApplyChanged10k(benchmark::State &state)
{
    Fixture f;
    int n = 0;
    for (auto _ : state) {
        sync::Changes changes;
        changes.changed.insert(f.firstId(), f.edited(++n));
        auto task = f.collection.applyChanges({}, changes);
        benchmark::DoNotOptimize(task);
    }
    f.store.flush();
}
BENCHMARK(ApplyChanged10k<TaskFixture>)->Name("ApplyChangedTask10k")->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyChanged10k<PeopleFixture>)->Name("ApplyChangedPerson10k")->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyChanged10k<TeamFixture>)->Name("ApplyChangedDelegation10k")->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyChanged10k<ProjectFixture>)->Name("ApplyChangedBoard10k")->Unit(benchmark::kMillisecond);

// The changes of a merge against the export (on a worker in a pass).
void ChangesFrom10k(benchmark::State &state)
{
    const ItemMap exported = items(10'000, 0), merged = items(10'000, 10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::changesFrom(exported, merged));
}
BENCHMARK(ChangesFrom10k)->Unit(benchmark::kMillisecond);

void Payload10k(benchmark::State &state)
{
    const ItemMap m = items(10'000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(sync::readPayload(sync::payload(m)));
}
BENCHMARK(Payload10k)->Unit(benchmark::kMillisecond);

} // namespace
