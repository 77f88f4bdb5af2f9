// The week's figures over large stores and the report's PDF of such a week,
// as the main thread sees them.
#include "briefings/week/WeekData.h"
#include "briefings/week/WeekReportPdf.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

struct BigStores {
    QList<TaskItem> tasks;
    QList<Meeting> meetings;
    QList<Delegation> assignments;
    QSet<QString> doneDays;
};

// 10 000 tasks, 1 000 meetings and 2 000 assignments over the last eight weeks.
const BigStores &bigStores()
{
    static const BigStores stores = [] {
        BigStores s;
        const QDateTime now = Clock::instance().now();
        for (int i = 0; i < 10000; ++i) {
            TaskItem t;
            t.title = QStringLiteral("Дело %1 — согласовать смету с подрядчиком").arg(i);
            t.priority = TaskItem::Priority((i % 3) + 1);
            t.done = i % 5 < 3;
            if (t.done)
                t.doneAt = now.addSecs(-qint64(i) * 557 % (56 * 86400));
            else if (i % 4 != 0)
                t.dueDate = now.addSecs(qint64(i % 29 - 14) * 86400);
            else
                t.due = QStringLiteral("на неделе");
            s.tasks << t;
        }
        for (int i = 0; i < 1000; ++i) {
            Meeting m;
            m.title = QStringLiteral("Планёрка %1").arg(i);
            m.createdAt = now.addSecs(-qint64(i) * 4703 % (56 * 86400));
            m.status = Meeting::Status(i % 4);
            m.summary = QString(320, u'с');
            m.decisions = {QStringLiteral("Сдать отчёт"), QStringLiteral("Позвать юриста"), QStringLiteral("Проверить счёт"),
                           QStringLiteral("Перенести поставку"), QStringLiteral("Созвониться")};
            s.meetings << m;
        }
        for (int i = 0; i < 2000; ++i) {
            Delegation d = Delegation::make(QStringLiteral("Поручение %1").arg(i), QStringLiteral("Сотрудник %1").arg(i % 40));
            d.done = i % 3 == 0;
            if (d.done)
                d.doneAt = now.addSecs(-qint64(i) * 2311 % (56 * 86400));
            else
                d.due = now.addSecs(qint64(i % 21 - 10) * 86400);
            s.assignments << d;
        }
        for (int day = 0; day < 56; day += 1 + day % 3)
            s.doneDays << now.date().addDays(-day).toString(QStringLiteral("yyyy-MM-dd"));
        return s;
    }();
    return stores;
}

WeekData bigWeek()
{
    const BigStores &s = bigStores();
    return WeekData::build(WeekSources{s.tasks, s.meetings, s.assignments, s.doneDays}, Clock::instance().now());
}

} // namespace

// The week built over the stores, once per store change. Goal: under 8 ms.
void weekDataOfBigStores(benchmark::State &state)
{
    const BigStores &s = bigStores();
    const WeekSources sources{s.tasks, s.meetings, s.assignments, s.doneDays};
    for (auto _ : state)
        benchmark::DoNotOptimize(WeekData::build(sources, Clock::instance().now()));
}
BENCHMARK(weekDataOfBigStores)->Unit(benchmark::kMillisecond);

// The report's PDF of that week with a summary. Goal: under 300 ms.
void weekReportPdfOfBigWeek(benchmark::State &state)
{
    // The exports go under a home of the bench's own.
    const QTemporaryDir home;
    const QByteArray previousHome = qgetenv("DUNMAR_HOME");
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    const WeekData week = bigWeek();
    const WeekReport::Summary summary{week.key, "ru", QString(600, u'т'),
                                      {"Позвонить подрядчику", "Закрыть смету", "Проверить поставку"}, Clock::instance().now()};
    for (auto _ : state) {
        const std::optional<QString> path = WeekReport::writePDF(week, summary);
        if (!path) {
            state.SkipWithError("the report was not written");
            break;
        }
        state.PauseTiming();
        QDir(QFileInfo(*path).path()).removeRecursively();
        state.ResumeTiming();
    }
    qputenv("DUNMAR_HOME", previousHome);
}
BENCHMARK(weekReportPdfOfBigWeek)->Unit(benchmark::kMillisecond);
