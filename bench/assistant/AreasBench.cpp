// The assistant's answers over full stores, on the main thread: the lists of
// 10 000 assignments and of 1 000 boards under 16 ms, the model's summary of
// the same stores under 5 ms.
#include "assistant/ProjectExecutors.h"
#include "assistant/StoreSummary.h"
#include "assistant/TeamExecutors.h"
#include "platform/Clock.h"
#include "projects/ProjectStore.h"
#include "team/TeamStore.h"

#include "ManyAssignments.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int assignments = 10000;
constexpr int boards = 1000;
constexpr int cardsPerBoard = 10;

QList<Project> manyBoards()
{
    const QDateTime now = Clock::instance().now();
    QList<Project> out;
    for (int b = 0; b < boards; ++b) {
        Project p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("Проект %1").arg(b);
        p.columns = {QStringLiteral("Надо"), QStringLiteral("В работе"), QStringLiteral("Готово")};
        p.createdAt = now;
        if (b % 3 == 0)
            p.shareCode = QStringLiteral("SHARE%1").arg(b);
        if (b % 10 == 9)
            p.archived = true;
        for (int c = 0; c < cardsPerBoard; ++c) {
            Project::Card k;
            k.id = QUuid::createUuid();
            k.title = QStringLiteral("Карточка %1 проекта %2").arg(c).arg(b);
            k.column = c % 3;
            k.createdAt = now;
            p.cards << k;
        }
        out << p;
    }
    return out;
}

struct Stores {
    QTemporaryDir dir;
    TeamStore team{QDir(dir.path()).filePath(QStringLiteral("team.json"))};
    ProjectStore projects{QDir(dir.path()).filePath(QStringLiteral("projects.json"))};
    Stores()
    {
        team.applyBatch(bench::manyAssignments(assignments), {});
        projects.replaceAll(manyBoards());
        team.flush();
        projects.flush();
    }
};

Stores &stores()
{
    static Stores s;
    return s;
}

void BM_AssignmentList(benchmark::State &state)
{
    assistant::StoreAssignments list(&stores().team, nullptr, nullptr, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.listText());
}
BENCHMARK(BM_AssignmentList)->Unit(benchmark::kMillisecond);

void BM_ProjectList(benchmark::State &state)
{
    assistant::StoreProjects list(&stores().projects);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.listText());
}
BENCHMARK(BM_ProjectList)->Unit(benchmark::kMillisecond);

void BM_SummaryOverStores(benchmark::State &state)
{
    assistant::SummaryStores from;
    from.team = &stores().team;
    from.projects = &stores().projects;
    from.teamName = QStringLiteral("Студия");
    const QDateTime now = Clock::instance().localNow();
    for (auto _ : state)
        benchmark::DoNotOptimize(AssistantPrompt::appStateSummary(assistant::summaryData(from), now, false));
}
BENCHMARK(BM_SummaryOverStores)->Unit(benchmark::kMillisecond);

} // namespace
