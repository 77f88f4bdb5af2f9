// Assignment store queries with 10 000 assignments, as the main thread sees
// them (the write itself runs on the store writer's thread).
#include "platform/Clock.h"
#include "team/AssignSuggestions.h"
#include "team/DelegationBoard.h"
#include "team/DelegationBoardModel.h"
#include "team/PersonAssignmentsModel.h"
#include "team/TeamStore.h"
#include "team/TeamTabModel.h"

#include "ManyAssignments.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QTemporaryDir>

#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int assignments = 10000;

struct Fixture {
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath("team.json");
    Fixture()
    {
        QJsonArray a;
        for (const Delegation &d : bench::manyAssignments(assignments))
            a.append(d.toJson());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(a).toJson(QJsonDocument::Compact));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Reading the file into a store, as at the start: letting the store go, and
// the parsed list freed on a worker, are not part of it.
void BM_Load(benchmark::State &state)
{
    fixture(); // the file is written before timing
    for (auto _ : state) {
        auto store = std::make_unique<TeamStore>(fixture().path);
        benchmark::DoNotOptimize(store->count());
        state.PauseTiming();
        store.reset();
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
}

template <class Query>
void runQuery(benchmark::State &state, Query query)
{
    TeamStore store(fixture().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(query(store));
}

void BM_Save(benchmark::State &state)
{
    TeamStore store(fixture().path);
    for (auto _ : state)
        store.save();
    store.flush();
}

void BM_Sections(benchmark::State &state) { runQuery(state, [](TeamStore &s) { return s.sections().size(); }); }
void BM_FrequentNames(benchmark::State &state) { runQuery(state, [](TeamStore &s) { return s.frequentNames().size(); }); }
void BM_DoneItems(benchmark::State &state) { runQuery(state, [](TeamStore &s) { return s.doneItems().size(); }); }
void BM_PhoneFor(benchmark::State &state)
{
    runQuery(state, [](TeamStore &s) { return s.phoneFor(QStringLiteral("нет такого")).has_value(); });
}
void BM_DelegatedPlanTasks(benchmark::State &state)
{
    runQuery(state, [](TeamStore &s) { return s.delegatedPlanTasks().size(); });
}

// The board's rules over the whole store, as each store change recomputes them.
void BM_BoardGroups(benchmark::State &state)
{
    const QDate today = Clock::instance().localNow().date();
    const QTimeZone zone = Clock::instance().timeZone();
    runQuery(state, [&](TeamStore &s) { return boardGroups(s.items(), today, zone).size(); });
}
// The same groups as the full board takes them: indices, no copies.
void BM_BoardGroupRows(benchmark::State &state)
{
    const QDate today = Clock::instance().localNow().date();
    const QTimeZone zone = Clock::instance().timeZone();
    runQuery(state, [&](TeamStore &s) { return boardGroupRows(s.items(), today, zone).size(); });
}
void BM_SectionRows(benchmark::State &state) { runQuery(state, [](TeamStore &s) { return s.sectionRows().size(); }); }
void BM_BoardCard(benchmark::State &state)
{
    const QDate today = Clock::instance().localNow().date();
    const QTimeZone zone = Clock::instance().timeZone();
    runQuery(state, [&](TeamStore &s) {
        return boardCounts(s.items(), today, zone).open + boardTopRows(s.items(), today, zone).size();
    });
}
// What the board views get after a change: counters and top rows on the card,
// with every row by group while the full board is open.
void BM_BoardModelRefresh(benchmark::State &state)
{
    TeamStore store(fixture().path);
    DelegationBoardModel board;
    board.setTeam(&store);
    board.setListed(state.range(0) != 0);
    Delegation d = store.items().front();
    for (auto _ : state) {
        d.done = !d.done;
        store.update(d);
        benchmark::DoNotOptimize(board.rows()->count());
    }
    store.flush();
}

// The person card's block after a change of one of the person's
// assignments: the whole store filtered by the name, the first rows described.
void BM_PersonAssignments(benchmark::State &state)
{
    TeamStore store(fixture().path);
    PersonAssignmentsModel block;
    block.setTeam(&store);
    Delegation d = store.items().front();
    block.setName(d.person);
    for (auto _ : state) {
        d.done = !d.done;
        store.update(d);
        benchmark::DoNotOptimize(block.rows().size());
    }
    store.flush();
}

// The fixture's store with the tab's model and the board's over it; the
// board lists every row when `boardListed`.
struct TabViews {
    TeamStore store{fixture().path};
    TeamTabModel tab;
    DelegationBoardModel board;
    explicit TabViews(bool boardListed)
    {
        tab.setTeam(&store);
        board.setTeam(&store);
        board.setListed(boardListed);
    }
};

// A user's action on the assignments tab, end to end: the store change and
// the refresh of the tab's lists, the board card and (when open, second
// argument) the full board that follows it. First argument: 0 pins or
// unpins an open assignment, 1 ticks or unticks one (it moves between a
// section and the archive).
void BM_TabAction(benchmark::State &state)
{
    TabViews views(state.range(1) != 0);
    TeamStore &store = views.store;
    TeamTabModel &tab = views.tab;
    const bool tick = state.range(0) != 0;
    Delegation d = store.items()[1]; // open, with no due date
    for (auto _ : state) {
        if (tick)
            d.done = !d.done;
        else
            d.pinned = d.isPinned() ? std::nullopt : std::optional<bool>(true);
        store.update(d);
        benchmark::DoNotOptimize(tab.rows()->count() + tab.archiveCount() + tab.nameSuggestions().size());
    }
    store.flush();
}

// The tab's model made over the store, as when the tab opens: every row described.
void BM_TabBuild(benchmark::State &state)
{
    TeamStore store(fixture().path);
    for (auto _ : state) {
        TeamTabModel tab;
        tab.setTeam(&store);
        benchmark::DoNotOptimize(tab.rows()->count());
    }
}

// A new assignment at the front of the store, as the composer hands it out.
void BM_TabAdd(benchmark::State &state)
{
    TabViews views(state.range(0) != 0);
    TeamStore &store = views.store;
    TeamTabModel &tab = views.tab;
    for (auto _ : state) {
        store.insertFront(Delegation::make(QStringLiteral("Новое поручение"), QStringLiteral("Анна 7")));
        benchmark::DoNotOptimize(tab.rows()->count() + tab.nameSuggestions().size());
        state.PauseTiming();
        store.remove(store.items().front().id);
        state.ResumeTiming();
    }
    store.flush();
}

// 1 000 meetings of 20 plan tasks, against the store's set of handed-out tasks.
void BM_MeetingSuggestions(benchmark::State &state)
{
    QList<Meeting> meetings;
    QSet<QUuid> delegated;
    for (int m = 0; m < 1000; ++m) {
        Meeting meeting;
        meeting.title = QStringLiteral("Совещание %1").arg(m);
        meeting.speakers = {{1, QStringLiteral("Анна"), 0}, {2, QStringLiteral("Голос 2"), 0}, {3, QStringLiteral("Иван"), 0}};
        meeting.stages = {PlanStage{}, PlanStage{}};
        for (int t = 0; t < 20; ++t) {
            PlanTask task;
            task.title = QStringLiteral("Задача %1").arg(t);
            task.owner = t % 4;
            task.done = t % 7 == 0;
            if (t % 5 == 0)
                delegated.insert(task.id);
            meeting.stages[t % 2].tasks << task;
        }
        meetings << meeting;
    }
    TeamStore store(fixture().path);
    for (auto _ : state) {
        QSet<QUuid> handed = store.delegatedPlanTasks();
        handed.unite(delegated);
        benchmark::DoNotOptimize(meetingAssignSuggestions(meetings, handed).size());
    }
}

} // namespace

BENCHMARK(BM_MeetingSuggestions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrequentNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoneItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneFor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelegatedPlanTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardGroupRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardModelRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonAssignments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabAction)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabAdd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
