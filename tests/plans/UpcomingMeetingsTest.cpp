#include "plans/UpcomingMeetingsModel.h"

#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "platform/events/EventStore.h"
#include "reminders/CalendarStore.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QTimeZone moscow("Europe/Moscow");
// Friday, 13 March 2026, 14:20 in Moscow.
const QDateTime friday(QDate(2026, 3, 13), QTime(14, 20), moscow);

CalendarEvent event(const QString &title, const QDateTime &start, qint64 minutes = 60, bool allDay = false)
{
    CalendarEvent e;
    e.id = title;
    e.title = title;
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    e.isAllDay = allDay;
    return e;
}

TEST(UpcomingMeetings, LiveFromJustUnderSixteenMinutesBeforeToTheEnd)
{
    struct Case {
        qint64 startInSeconds;
        qint64 minutes;
        bool live;
    };
    const Case cases[] = {
        {-30 * 60, 60, true},     // under way
        {10 * 60, 60, true},      // starts in 10 minutes
        {15 * 60 + 59, 60, true}, // 15 whole minutes
        {16 * 60, 60, false},     // 16 whole minutes
        {3 * 3600, 60, false},
        {-90 * 60, 60, false},    // ended half an hour ago
        {0, 30, true},            // starts now
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpcomingMeetingsModel::isLive(event("x", friday.addSecs(c.startInSeconds), c.minutes), friday), c.live)
            << c.startInSeconds;
}

TEST(UpcomingMeetings, DayLabelsAndTheSecondLine)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(moscow);
    EXPECT_EQ(UpcomingMeetingsModel::dayLabel(friday.addSecs(3600), friday), "сегодня");
    EXPECT_EQ(UpcomingMeetingsModel::dayLabel(friday.addDays(1), friday), "завтра");
    EXPECT_EQ(UpcomingMeetingsModel::dayLabel(friday.addDays(3), friday), "пн");
    // Late tonight in UTC is still today in Moscow.
    EXPECT_EQ(UpcomingMeetingsModel::dayLabel(QDateTime(QDate(2026, 3, 13), QTime(20, 30), QTimeZone::utc()), friday),
              "сегодня");

    CalendarEvent e = event("Планёрка", friday);
    EXPECT_EQ(UpcomingMeetingsModel::detailLine(e), "");
    e.people = {"Иван", "Ольга"};
    EXPECT_EQ(UpcomingMeetingsModel::detailLine(e), "Иван, Ольга");
    e.location = "Переговорная 2";
    EXPECT_EQ(UpcomingMeetingsModel::detailLine(e), "Иван, Ольга · Переговорная 2");
    e.people.clear();
    EXPECT_EQ(UpcomingMeetingsModel::detailLine(e), "Переговорная 2");
}

TEST(UpcomingMeetings, TheFirstFourTimedMeetingsOnly)
{
    QList<CalendarEvent> upcoming{event("Отпуск", friday.addSecs(-3600), 24 * 60, true)};
    for (int i = 1; i <= 6; ++i)
        upcoming << event(QString("Встреча %1").arg(i), friday.addSecs(i * 3600));
    QStringList titles;
    for (const CalendarEvent &e : UpcomingMeetingsModel::listed(upcoming))
        titles << e.title;
    EXPECT_EQ(titles, (QStringList{"Встреча 1", "Встреча 2", "Встреча 3", "Встреча 4"}));
    EXPECT_TRUE(UpcomingMeetingsModel::listed({event("Отпуск", friday, 24 * 60, true)}).isEmpty());
}

class UpcomingMeetingsStore : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<CalendarStore> calendar;
    Navigation nav;

    void SetUp() override
    {
        clock->setTimeZone(moscow);
        clock->setNow(friday);
        events::EventStore::resetShared();
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        events->setAccess(events::EventStore::Access::Denied);
        calendar = std::make_unique<CalendarStore>(events);
    }
    void TearDown() override { events::EventStore::resetShared(); }
};

TEST_F(UpcomingMeetingsStore, FromTheInvitationToTheListAndOnToLive)
{
    UpcomingMeetingsModel block;
    block.setNav(&nav);
    block.setCalendar(calendar.get());
    EXPECT_EQ(block.state(), "connect");
    // A refusal leaves the invitation; a yes brings the empty week.
    block.connectCalendar();
    QCoreApplication::processEvents();
    EXPECT_EQ(block.state(), "connect");
    events->setAccess(events::EventStore::Access::Granted);
    block.connectCalendar();
    ASSERT_TRUE(test::waitFor([&] { return block.state() == "empty"; }));

    ASSERT_TRUE(calendar->addEvent("Созвон с Олегом", friday.addSecs(30 * 60), 30, {"Олег"}, QString("Зум")));
    ASSERT_TRUE(calendar->addEvent("Разбор", friday.addDays(1), 60, {}));
    block.shown();
    ASSERT_EQ(block.state(), "list");
    ASSERT_EQ(block.rows()->count(), 2);
    const QVariantMap first = block.rows()->get(0);
    EXPECT_EQ(first["title"], "Созвон с Олегом");
    EXPECT_EQ(first["time"], "14:50");
    EXPECT_EQ(first["day"], "сегодня");
    EXPECT_EQ(first["detail"], "Олег · Зум");
    EXPECT_EQ(first["live"], false) << "30 minutes ahead";
    EXPECT_EQ(first["last"], false);
    EXPECT_EQ(block.rows()->get(1)["day"], "завтра");
    EXPECT_EQ(block.rows()->get(1)["last"], true);

    // 14:35 is 15 minutes before: the row turns live on its own.
    clock->advance(15 * 60 * 1000);
    EXPECT_EQ(block.rows()->get(0)["live"], true);
}

TEST_F(UpcomingMeetingsStore, ScheduleOpensTheSheetEmpty)
{
    UpcomingMeetingsModel block;
    block.setNav(&nav);
    block.schedule();
    ASSERT_TRUE(nav.scheduleDraft().shown());
    EXPECT_TRUE(nav.scheduleDraft().people.isEmpty());
    EXPECT_TRUE(nav.scheduleDraft().title.isEmpty());
    const QUuid first = nav.scheduleDraft().id;
    block.schedule();
    EXPECT_NE(nav.scheduleDraft().id, first) << "each tap is a new request";
}

} // namespace
