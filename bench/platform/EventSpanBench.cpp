// Span queries over a calendar folder another program filled: 20 series that
// repeat every second since 1900 without an end, each with 3 000 changed
// occurrences around the queried weeks, half of them in UTC and half in
// Moscow wall time. The goal: a query returns in under 50 ms.
#include "platform/events/EventStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace dunmar;

namespace {

constexpr int seriesCount = 20;
constexpr int overridesEach = 3000;

QByteArray utcStamp(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// One series: its start and rule, then the changed occurrences, each moved a
// second later, every 7 minutes from a week before `around`.
QByteArray hostileSeries(int n, const QDateTime &around)
{
    const QByteArray uid = "S" + QByteArray::number(n);
    const bool moscow = n % 2 == 1;
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//peer//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
                     "\r\nSUMMARY:Каждую секунду " + QByteArray::number(n) + "\r\n";
    out += moscow ? "DTSTART;TZID=Europe/Moscow:19000101T000000\r\nDTEND;TZID=Europe/Moscow:19000101T000001\r\n"
                  : "DTSTART:19000101T000000Z\r\nDTEND:19000101T000001Z\r\n";
    out += "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    const QDateTime first = around.addDays(-7);
    for (int k = 0; k < overridesEach; ++k) {
        const QDateTime original = first.addSecs(qint64(k) * 7 * 60 + n);
        out += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nRECURRENCE-ID:" + utcStamp(original) + "\r\nDTSTART:" +
               utcStamp(original.addSecs(1)) + "\r\nDURATION:PT1S\r\nSUMMARY:Изменено " + QByteArray::number(k) +
               "\r\nEND:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

struct HostileFolder {
    QTemporaryDir dir;
    QString root = QDir(dir.path()).filePath("calendars");
    QDateTime now = QDateTime::currentDateTimeUtc();
    HostileFolder()
    {
        const QString calendar = events::EventStore(root).defaultCalendar(events::CalendarKind::Events)->id;
        for (int n = 0; n < seriesCount; ++n) {
            QFile f(QDir(root).filePath(calendar + "/S" + QString::number(n) + ".ics"));
            f.open(QIODevice::WriteOnly);
            f.write(hostileSeries(n, now));
        }
    }
};

HostileFolder &folder()
{
    static HostileFolder f;
    return f;
}

// The store as the program opens it at start: every file read and decoded.
void BM_OpenHostileFolder(benchmark::State &state)
{
    for (auto _ : state) {
        events::EventStore store(folder().root);
        benchmark::DoNotOptimize(store.calendars(events::CalendarKind::Events).size());
    }
}
BENCHMARK(BM_OpenHostileFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

// A span query of `range(0)` days from now: a week as the coming meetings
// ask, 42 days as the month grid does.
void BM_SpanOverHostileFolder(benchmark::State &state)
{
    const events::EventStore store(folder().root);
    const QDateTime from = folder().now;
    const QDateTime to = from.addDays(state.range(0));
    qsizetype found = 0;
    for (auto _ : state) {
        found = store.events(from, to).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["occurrences"] = double(found);
}
BENCHMARK(BM_SpanOverHostileFolder)->Arg(7)->Arg(42)->Unit(benchmark::kMillisecond);

// A ten-second window: ten occurrences of each series.
void BM_TenSecondsOfHostileFolder(benchmark::State &state)
{
    const events::EventStore store(folder().root);
    const QDateTime from = folder().now;
    qsizetype found = 0;
    for (auto _ : state) {
        found = store.events(from, from.addSecs(10)).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["occurrences"] = double(found);
}
BENCHMARK(BM_TenSecondsOfHostileFolder)->Unit(benchmark::kMillisecond);

} // namespace
