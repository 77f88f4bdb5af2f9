// The user card's "Встречи" worked out over 10 000 recorded meetings and
// 1 000 calendar events, none of them with the person: every record is read.
#include "meetings/Meeting.h"
#include "people/PersonCardRules.h"
#include "people/UserCardModel.h"
#include "reminders/CalendarStore.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

const QStringList names{"Марина Козлова", "Олег Сидоров", "Анна", "Голос 3", "Сергей Павлович"};

void BM_UserCardSharedMeetings(benchmark::State &state)
{
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc());
    QList<Meeting> meetings;
    for (int i = 0; i < 10'000; ++i) {
        Meeting m;
        m.id = QUuid::createUuid();
        m.title = QStringLiteral("Планёрка %1").arg(i);
        for (int s = 0; s < 4; ++s)
            m.speakers << Speaker{s, names[(i + s) % names.size()], s};
        meetings << m;
    }
    QList<CalendarEvent> events;
    for (int i = 0; i < 1'000; ++i) {
        CalendarEvent e;
        e.id = QString::number(i);
        e.title = QStringLiteral("Созвон по проекту %1").arg(i);
        e.start = now.addSecs(i * 600);
        e.end = e.start.addSecs(1800);
        e.people = {names[i % names.size()], names[(i + 2) % names.size()]};
        events << e;
    }
    const QString person = QStringLiteral("Иван Петров");
    for (auto _ : state) {
        benchmark::DoNotOptimize(UserCardModel::sharedEventsOf(events, person, now));
        benchmark::DoNotOptimize(PersonCard::sharedMeetings(meetings, person, UserCardModel::sharedMeetingLimit));
    }
}
BENCHMARK(BM_UserCardSharedMeetings)->Unit(benchmark::kMillisecond);

} // namespace
