#include "plans/UpcomingMeetingsModel.h"

#include "kit/Navigation.h"
#include "plans/PlanHost.h"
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

TEST(UpcomingMeetings, TheRecordChipByTime)
{
    struct Case {
        qint64 startInSeconds;
        QString chip;
    };
    const Case cases[] = {
        {-30 * 60, "Идёт · записать"},     // under way
        {0, "Идёт · записать"},            // starts this moment
        {10 * 60, "Скоро · записать"},     // in 10 minutes
        {15 * 60 + 59, "Скоро · записать"}, // still 15 whole minutes
        {16 * 60, ""},                     // in 16 minutes: the preparation chip alone
        {-90 * 60, ""},                    // over half an hour ago
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpcomingMeetingsModel::recordChip(event("x", friday.addSecs(c.startInSeconds)), friday), c.chip)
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

TEST_F(UpcomingMeetingsStore, ChipsFollowTheClockFromPreparationToSoonToUnderWay)
{
    events->setAccess(events::EventStore::Access::Granted);
    calendar->requestAccess();
    ASSERT_TRUE(test::waitFor([&] { return calendar->access(); }));
    ASSERT_TRUE(calendar->addEvent("Планёрка", friday.addSecs(20 * 60), 30, {}));
    UpcomingMeetingsModel block;
    block.setCalendar(calendar.get());
    ASSERT_EQ(block.rows()->count(), 1);
    EXPECT_EQ(block.rows()->get(0)["record"], "") << "20 minutes ahead";
    EXPECT_EQ(block.rows()->get(0)["deleteQuestion"], "Удалить «Планёрка»?");
    clock->advance(10 * 60 * 1000); // 10 minutes ahead
    EXPECT_EQ(block.rows()->get(0)["record"], "Скоро · записать");
    clock->advance(10 * 60 * 1000); // begun
    EXPECT_EQ(block.rows()->get(0)["record"], "Идёт · записать");
    clock->advance(30 * 60 * 1000); // over
    block.shown();
    EXPECT_EQ(block.state(), "empty");
}

TEST_F(UpcomingMeetingsStore, TheRowActionsPrepareRecordAndDelete)
{
    events->setAccess(events::EventStore::Access::Granted);
    calendar->requestAccess();
    ASSERT_TRUE(test::waitFor([&] { return calendar->access(); }));
    const auto planning = calendar->addEvent("Планёрка", friday.addSecs(3600), 30, {"Анна"});
    const auto review = calendar->addEvent("Обзор", friday.addSecs(2 * 3600), 30, {});
    ASSERT_TRUE(planning && review);
    PlanHost host;
    QList<CalendarEvent> recorded;
    host.hooks.recordMeeting = [&](const CalendarEvent &e) { recorded << e; };
    UpcomingMeetingsModel block;
    block.setCalendar(calendar.get());
    block.setHost(&host);
    ASSERT_EQ(block.rows()->count(), 2);

    block.prepare(planning->id);
    ASSERT_TRUE(host.briefOpen());
    EXPECT_EQ(host.briefEvent()->title, "Планёрка");
    EXPECT_EQ(host.briefEvent()->people, QStringList{"Анна"});
    host.closeBrief();
    EXPECT_FALSE(host.briefOpen());

    block.record(review->id);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.first().title, "Обзор");

    // An id the calendar no longer lists does nothing.
    block.prepare("gone");
    block.record("gone");
    block.remove("gone");
    EXPECT_FALSE(host.briefOpen());
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_EQ(block.rows()->count(), 2);

    // Deleting takes the event out of the store and its row out of the list.
    block.remove(planning->id);
    EXPECT_FALSE(events->event(planning->id));
    ASSERT_EQ(block.rows()->count(), 1);
    EXPECT_EQ(block.rows()->get(0)["title"], "Обзор");
    EXPECT_EQ(block.rows()->get(0)["last"], true);
    block.remove(review->id);
    EXPECT_EQ(block.state(), "empty");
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
