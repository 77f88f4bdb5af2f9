// The plans list at 10 000 meetings and the quote match over a long excerpt,
// as the main thread sees them.
#include "meetings/MeetingStore.h"
#include "platform/JsonCoding.h"
#include "plans/MeetingDisplay.h"
#include "plans/PlanLines.h"
#include "plans/PlansListModel.h"
#include "plans/QuoteLocator.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace dunmar;

namespace {

QList<Meeting> manyMeetings(int n)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Meeting> out;
    for (int i = 0; i < n; ++i) {
        Meeting m;
        m.title = QStringLiteral("Планёрка %1").arg(i);
        m.createdAt = now.addSecs(-qint64(i) * 3571 % 9000000);
        m.duration = 1800;
        m.status = Meeting::Status::Ready;
        m.pinned = i % 97 == 0 ? std::optional<bool>(true) : std::nullopt;
        for (int s = 0; s < 3; ++s) {
            PlanStage stage;
            stage.title = QStringLiteral("Этап %1").arg(s);
            for (int t = 0; t < 4; ++t) {
                PlanTask task;
                task.title = QStringLiteral("Задача %1").arg(t);
                task.done = (i + t) % 3 == 0;
                stage.tasks << task;
            }
            m.stages << stage;
        }
        out << m;
    }
    return out;
}

void sortTenThousand(benchmark::State &state)
{
    const QList<Meeting> meetings = manyMeetings(10000);
    for (auto _ : state) {
        QList<const Meeting *> sorted;
        for (const Meeting &m : meetings)
            sorted << &m;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Meeting *a, const Meeting *b) { return meetingDisplay::listOrder(*a, *b); });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(sortTenThousand)->Unit(benchmark::kMillisecond);

void cardRowsTenThousand(benchmark::State &state)
{
    const QList<Meeting> meetings = manyMeetings(10000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        QList<QVariantMap> rows;
        rows.reserve(meetings.size());
        for (const Meeting &m : meetings)
            rows << planLines::cardRow(m, now, std::nullopt);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(cardRowsTenThousand)->Unit(benchmark::kMillisecond);

// A pin from the list at 10 000 meetings: the store's change and the list's
// rows worked out again (only the pinned card's row anew). Goal: under 16 ms.
void pinOneOfTenThousand(benchmark::State &state)
{
    QTemporaryDir dir;
    for (const Meeting &m : manyMeetings(10000)) {
        QFile f(dir.path() + "/" + json::fromUuid(m.id) + ".json");
        f.open(QIODevice::WriteOnly);
        f.write(m.toFileBytes());
    }
    MeetingStore store(dir.path());
    while (!store.isLoaded())
        QCoreApplication::processEvents();
    PlansListModel list;
    list.setMeetings(&store);
    const QString id = json::fromUuid(store.meetings()[5000].id);
    for (auto _ : state)
        list.togglePin(id);
    store.flush();
}
BENCHMARK(pinOneOfTenThousand)->Unit(benchmark::kMillisecond);

void matchQuoteOverTwoThousandSegments(benchmark::State &state)
{
    const QStringList words{"договор", "бюджет", "пятница", "отчёт", "клиент", "поставка", "счёт", "оплата"};
    QStringList segments;
    for (int i = 0; i < 2000; ++i)
        segments << words[i % words.size()] + QString::number(i % 7);
    QStringList quote;
    for (int i = 0; i < 40; ++i)
        quote << words[(i * 3) % words.size()];
    const QString q = quote.join(u' ');
    for (auto _ : state)
        benchmark::DoNotOptimize(quoteLocator::matchQuoteSegments(q, segments));
}
BENCHMARK(matchQuoteOverTwoThousandSegments)->Unit(benchmark::kMillisecond);

} // namespace
