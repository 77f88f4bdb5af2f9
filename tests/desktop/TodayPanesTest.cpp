#include "desktop/TodayPanes.h"
#include "platform/Clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QTimeZone zone("Europe/Moscow");

QDateTime at(int d, int h, int m = 0)
{
    return QDateTime(QDate(2026, 12, d), QTime(h, m), zone);
}

CalendarEvent event(const QString &id, QDateTime start, QDateTime end, bool allDay = false, QStringList people = {})
{
    CalendarEvent e;
    e.id = id;
    e.title = "Встреча " + id;
    e.start = start;
    e.end = end;
    e.isAllDay = allDay;
    e.people = people;
    return e;
}

TaskItem task(const QString &title, TaskItem::Priority p, std::optional<QDateTime> due, const QString &label = {})
{
    TaskItem t;
    t.title = title;
    t.priority = p;
    t.dueDate = due;
    t.due = label;
    return t;
}

template<typename Row>
QStringList titles(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << r.title;
    return out;
}

class TodayPanesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setTimeZone(zone);
        clock->setNow(now);
    }
    ScopedVirtualClock clock;
    const QDateTime now = at(17, 14);
};

} // namespace

TEST_F(TodayPanesTest, MeetingsOfTheRestOfToday)
{
    const QList<CalendarEvent> upcoming{
        event("a", at(17, 0), at(18, 0), true),       // all day: never
        event("b", at(17, 13), at(17, 15), false, {"Иван", "Ольга"}), // under way
        event("c", at(17, 12), at(17, 13, 59)),       // ended a minute ago
        event("d", at(17, 16), at(17, 17)),
        event("e", at(18, 0), at(18, 1)),             // starts exactly at tomorrow's start
    };
    const auto rows = TodayPanes::meetings(upcoming, now);
    ASSERT_EQ(titles(rows), QStringList({"Встреча b", "Встреча d"}));
    EXPECT_TRUE(rows[0].underway);
    EXPECT_EQ(rows[0].time, "13:00");
    EXPECT_EQ(rows[0].people, "Иван, Ольга");
    EXPECT_FALSE(rows[1].underway);
    EXPECT_EQ(rows[1].people, "");
}

TEST_F(TodayPanesTest, AtMostFiveMeetingsInTheirOrder)
{
    QList<CalendarEvent> upcoming;
    for (int i = 0; i < 6; ++i)
        upcoming << event(QString::number(i), at(17, 15 + i), at(17, 15 + i, 30));
    EXPECT_EQ(titles(TodayPanes::meetings(upcoming, now)),
              QStringList({"Встреча 0", "Встреча 1", "Встреча 2", "Встреча 3", "Встреча 4"}));
}

TEST_F(TodayPanesTest, BurningTasks)
{
    using P = TaskItem::Priority;
    const QList<TaskItem> open{
        task("срочно на неделе", P::Urgent, at(24, 10)),
        task("вчера", P::Important, at(16, 10)),
        task("сегодня", P::Later, at(17, 23, 59)),
        task("завтра", P::Important, at(18, 0)),
        task("без даты, но «сегодня»", P::Later, std::nullopt, "Сегодня"),
        task("срочно без даты", P::Urgent, std::nullopt),
    };
    const auto rows = TodayPanes::burning(open, now);
    ASSERT_EQ(titles(rows), QStringList({"срочно на неделе", "вчера", "сегодня", "срочно без даты"}));
    EXPECT_TRUE(rows[0].urgent);
    EXPECT_FALSE(rows[0].overdue);
    EXPECT_TRUE(rows[1].overdue);
    EXPECT_FALSE(rows[2].overdue);
    EXPECT_FALSE(rows[2].urgent);
}

TEST_F(TodayPanesTest, AtMostSixBurningTasks)
{
    QList<TaskItem> open;
    for (int i = 0; i < 7; ++i)
        open << task(QString::number(i), TaskItem::Priority::Urgent, std::nullopt);
    EXPECT_EQ(titles(TodayPanes::burning(open, now)), QStringList({"0", "1", "2", "3", "4", "5"}));
}

TEST_F(TodayPanesTest, RemindersDueBeforeTomorrow)
{
    auto item = [](const QString &title, std::optional<QDateTime> due, bool hasTime) {
        ReminderItem r;
        r.id = title;
        r.title = title;
        r.due = due;
        r.hasTime = hasTime;
        r.color = 0x7FD1B9;
        return r;
    };
    const auto rows = TodayPanes::reminders(
        {item("без срока", std::nullopt, false), item("утром", at(17, 9, 30), true), item("вчера", at(16, 0), false),
         item("завтра", at(18, 0), false)},
        now);
    ASSERT_EQ(titles(rows), QStringList({"утром", "вчера"}));
    EXPECT_EQ(rows[0].time, "09:30");
    EXPECT_EQ(rows[0].color, 0x7FD1B9u);
    EXPECT_EQ(rows[1].time, "");
    EXPECT_TRUE(TodayPanes::reminders({item("завтра", at(18, 9), true)}, now).isEmpty());
}

TEST_F(TodayPanesTest, DateLine)
{
    EXPECT_EQ(TodayPanes::dateLine(now), "Чт, 17 декабря 2026");
}

// Assignments whose assignee asked for help or more time, and overdue ones,
// in the store's order; at most five.
TEST_F(TodayPanesTest, WaitingAssignments)
{
    auto make = [](const QString &title, std::optional<QString> state, std::optional<QDateTime> due) {
        Delegation d = Delegation::make(title, QStringLiteral("Dazi"));
        d.state = state;
        d.due = due;
        return d;
    };
    const QList<Delegation> open{
        make("помощь", "help", std::nullopt),
        make("в работе", "working", at(18, 0)),
        make("перенос", "postpone", at(20, 0)),
        make("вчера", std::nullopt, at(16, 0)),
        make("сегодня", "sent", at(17, 0)),
        make("просто", std::nullopt, std::nullopt),
    };
    const auto rows = TodayPanes::waiting(open, now);
    EXPECT_EQ(titles(rows), (QStringList{"помощь", "перенос", "вчера"}));
    EXPECT_FALSE(rows[0].overdue);
    EXPECT_TRUE(rows[2].overdue);
    QList<Delegation> many;
    for (int i = 0; i < 7; ++i)
        many << make(QString::number(i), "help", std::nullopt);
    EXPECT_EQ(TodayPanes::waiting(many, now).size(), 5);
}
