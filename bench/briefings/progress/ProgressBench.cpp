// The week card's figures over 10 000 tasks, 1 000 meetings and 2 000
// assignments: the awards' counts, the whole refresh of the card's model
// (run at every change of a store), and the best run over a full year of
// done days.
#include "briefings/progress/Award.h"
#include "briefings/progress/DoneDays.h"
#include "briefings/progress/ProgressModel.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace dunmar;

namespace {

struct ProgressStores {
    QTemporaryDir dir;
    std::shared_ptr<events::EventStore> events{std::make_shared<events::EventStore>(QDir(dir.path()).filePath("calendars"))};
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<SettingsSuite> suite;

    ProgressStores()
    {
        const QDateTime now = Clock::instance().now();
        tasks = std::make_unique<TaskStore>(QDir(dir.path()).filePath("tasks"), events);
        QList<TaskItem> batch;
        for (int i = 0; i < 10'000; ++i) {
            TaskItem t;
            t.title = QStringLiteral("Задача %1").arg(i);
            t.createdAt = now.addSecs(-i * 60);
            t.done = i % 3 == 0;
            if (t.done)
                t.doneAt = now.addSecs(-i * 60);
            batch << t;
        }
        tasks->add(batch);
        meetings = std::make_unique<MeetingStore>(QDir(dir.path()).filePath("meetings"));
        for (int i = 0; i < 1'000; ++i) {
            Meeting m;
            m.title = QStringLiteral("Встреча %1").arg(i);
            m.createdAt = now.addDays(-i);
            m.status = i % 4 ? Meeting::Status::Ready : Meeting::Status::Recorded;
            meetings->put(m);
        }
        team = std::make_unique<TeamStore>(QDir(dir.path()).filePath("team.json"));
        for (int i = 0; i < 2'000; ++i) {
            Delegation d;
            d.id = QUuid::createUuid();
            d.title = QStringLiteral("Поручение %1").arg(i);
            d.person = QStringLiteral("Сотрудник %1").arg(i % 40);
            d.done = i % 2 == 0;
            team->insertFront(d);
        }
        suite = std::make_unique<SettingsSuite>(QStringLiteral("bench"), QDir(dir.path()).filePath("settings.json"));
        QStringList days;
        const QDate today = Clock::instance().localNow().date();
        for (int i = 0; i < 371; ++i)
            if (i % 9)
                days << doneDayKey(today.addDays(-i));
        suite->setValue(QStringLiteral("doneDays"), days);
    }
};

ProgressStores &progressStores()
{
    static ProgressStores stores;
    return stores;
}

void BM_AwardsOverTheStores(benchmark::State &state)
{
    ProgressStores &s = progressStores();
    for (auto _ : state) {
        const QList<Award> awards =
            Award::all({s.tasks.get(), nullptr, s.meetings.get(), s.team.get(), nullptr, s.suite.get()});
        benchmark::DoNotOptimize(awards.size());
    }
}
BENCHMARK(BM_AwardsOverTheStores)->Unit(benchmark::kMillisecond);

void BM_CardRefresh(benchmark::State &state)
{
    ProgressStores &s = progressStores();
    ProgressModel model;
    model.setSuite(s.suite.get());
    model.setTasks(s.tasks.get());
    model.setMeetings(s.meetings.get());
    model.setTeam(s.team.get());
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.awardsReceived());
    }
}
BENCHMARK(BM_CardRefresh)->Unit(benchmark::kMillisecond);

void BM_BestStreakOfAYear(benchmark::State &state)
{
    ProgressStores &s = progressStores();
    for (auto _ : state)
        benchmark::DoNotOptimize(bestStreak(*s.suite));
}
BENCHMARK(BM_BestStreakOfAYear)->Unit(benchmark::kMicrosecond);

} // namespace
