#include "meetings/MeetingNotices.h"

#include "platform/Clock.h"
#include "platform/Notifications.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

CalendarEvent event(const QString &id, const QDateTime &start, int minutes = 45)
{
    CalendarEvent e;
    e.id = id;
    e.title = "Планёрка";
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    return e;
}

} // namespace

TEST(MeetingNotices, OnePerEventAnHourBefore)
{
    ScopedVirtualClock clock;
    const QDateTime now(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc());
    RecordingNotificationCenter center;
    NotificationRequest deadline;
    deadline.identifier = "dunmar.deadline.1";
    center.add(deadline);
    NotificationRequest stale;
    stale.identifier = "dunmar.meeting.old";
    center.add(stale);

    CalendarEvent full = event("B", now.addSecs(61 * 60 + 30));
    full.people = {"Анна", "Олег"};
    full.location = "Переговорная";
    CalendarEvent allDay = event("C", now.addSecs(5 * 3600));
    allDay.isAllDay = true;
    const QList<CalendarEvent> events = {event("A", now.addSecs(59 * 60)), full, allDay, event("D", now.addSecs(3 * 3600))};
    for (int run = 0; run < 2; ++run)
        scheduleMeetingNotices(center, true, events, now);

    QStringList ids;
    for (const auto &r : center.pending())
        ids << r.identifier;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"dunmar.deadline.1", "dunmar.meeting.B", "dunmar.meeting.D"}));
    for (const auto &r : center.pending()) {
        if (r.identifier == "dunmar.meeting.B") {
            EXPECT_EQ(r.title, "Через час — Планёрка");
            EXPECT_EQ(r.body, "9:01–9:46 · С кем: Анна, Олег · Переговорная");
            EXPECT_EQ(r.fireDate, QDateTime(QDate(2026, 12, 14), QTime(8, 1), QTimeZone::utc()));
        }
        if (r.identifier == "dunmar.meeting.D")
            EXPECT_EQ(r.body, "11:00–11:45");
    }

    scheduleMeetingNotices(center, false, events, now);
    ASSERT_EQ(center.pending().size(), 1);
    EXPECT_EQ(center.pending()[0].identifier, "dunmar.deadline.1");
}

// A notice only for a meeting more than an hour away: exactly an hour is too late.
TEST(MeetingNotices, ExactlyAnHourAheadGetsNone)
{
    ScopedVirtualClock clock;
    const QDateTime now(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc());
    RecordingNotificationCenter center;
    scheduleMeetingNotices(center, true, {event("hour", now.addSecs(3600)), event("later", now.addSecs(3601))}, now);
    ASSERT_EQ(center.pending().size(), 1);
    EXPECT_EQ(center.pending()[0].identifier, "dunmar.meeting.later");
    EXPECT_EQ(center.pending()[0].fireDate, now) << "fired at the minute";
}
