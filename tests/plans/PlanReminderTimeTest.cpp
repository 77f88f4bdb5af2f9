#include "plans/PlanHost.h"
#include "plans/PlanScreenModel.h"
#include "plans/PlansTestSupport.h"

#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "reminders/RemindersStore.h"
#include "reminders/StoreFixture.h"

using namespace dunmar;

namespace {

QString key(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

class PlanReminderTimeTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        meetings = std::make_unique<MeetingStore>(home.path() + "/meetings");
        ASSERT_TRUE(settle([&] { return meetings->isLoaded(); }));
        reminders = std::make_unique<RemindersStore>(events, settings.get());
        reminders->requestAccess();
        ASSERT_TRUE(settle([&] { return reminders->loaded(); }));
    }
    Navigation nav;
    PlanHost host;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<RemindersStore> reminders;
};

} // namespace

// A task's reminder falls on its due day in the user's zone, at the remind
// hour handed over by the host; off, or no hour at all, makes it all-day; a
// task without a due day gets no date whatever the hour.
TEST_F(PlanReminderTimeTest, TheDueDayInTheUsersZoneAtTheRemindHour)
{
    struct Case {
        const char *name;
        const char *zone;
        std::optional<QDateTime> due;       // UTC
        std::optional<qint64> minutes;      // what the host hands over
        bool hook;
        std::optional<events::DueDate> expected;
        std::optional<QDateTime> alarm;     // UTC
    };
    const auto utc = [](int day, int hour, int minute = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::utc());
    };
    const Case cases[] = {
        // 10:00 UTC is 13:00 in Moscow (UTC+3): 09:00 there is 06:00 UTC.
        {"nine in Moscow", "Europe/Moscow", utc(12, 10), 540, true, events::DueDate{QDate(2026, 3, 12), QTime(9, 0)}, utc(12, 6)},
        // 21:30 UTC is already 00:30 of the 13th in Moscow.
        {"after midnight there", "Europe/Moscow", utc(12, 21, 30), 720, true, events::DueDate{QDate(2026, 3, 13), QTime(12, 0)}, utc(13, 9)},
        // 03:00 UTC of the 13th is still 23:00 of the 12th in New York (UTC-4 since 8 March).
        {"before midnight there", "America/New_York", utc(13, 3), 600, true, events::DueDate{QDate(2026, 3, 12), QTime(10, 0)}, utc(12, 14)},
        // The clocks go forward at 02:00 on 29 March in Berlin: 09:00 is then UTC+2.
        {"the day the clocks change", "Europe/Berlin", utc(29, 12), 540, true, events::DueDate{QDate(2026, 3, 29), QTime(9, 0)}, utc(29, 7)},
        {"hour off", "Europe/Moscow", utc(12, 10), std::nullopt, true, events::DueDate{QDate(2026, 3, 12), std::nullopt}, std::nullopt},
        {"no host hour", "Europe/Moscow", utc(12, 10), 540, false, events::DueDate{QDate(2026, 3, 12), std::nullopt}, std::nullopt},
        {"no due day", "Europe/Moscow", std::nullopt, 540, true, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setTimeZone(QTimeZone(c.zone));
        host.hooks.remindMinutes = {};
        if (c.hook)
            host.hooks.remindMinutes = [m = c.minutes] { return m; };
        Meeting m;
        m.title = QStringLiteral("Планёрка");
        m.createdAt = clock->now();
        m.status = Meeting::Status::Ready;
        PlanTask t = test::planTask(QStringLiteral("Сдать отчёт"));
        t.due = c.due;
        m.stages = {test::planStage(QStringLiteral("Этап"), {t})};
        meetings->put(m);

        PlanScreenModel screen;
        screen.setHost(&host);
        screen.setNav(&nav);
        screen.setMeetings(meetings.get());
        screen.setReminders(reminders.get());
        screen.setMeetingId(key(m.id));
        screen.toggleTaskReminder(key(t.id));
        const std::optional<QString> id = meetings->meeting(m.id)->allTasks().first().reminderID;
        ASSERT_TRUE(id);
        const auto made = events->reminder(*id);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->due, c.expected);
        if (c.alarm) {
            ASSERT_EQ(made->alarms.size(), 1u);
            ASSERT_TRUE(made->alarms[0].absolute);
            EXPECT_EQ(made->alarms[0].absolute->toUTC(), *c.alarm);
        } else {
            EXPECT_TRUE(made->alarms.empty());
        }
    }
}

// The stage's bell and the whole plan take the same hour.
TEST_F(PlanReminderTimeTest, TheStageAndTheWholePlanTakeTheHourToo)
{
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    host.hooks.remindMinutes = [] { return std::optional<qint64>(600); };
    Meeting m;
    m.title = QStringLiteral("Планёрка");
    m.createdAt = clock->now();
    m.status = Meeting::Status::Ready;
    PlanTask first = test::planTask(QStringLiteral("Первая")), second = test::planTask(QStringLiteral("Вторая"));
    first.due = QDateTime(QDate(2026, 3, 12), QTime(8, 0), QTimeZone::utc());
    second.due = QDateTime(QDate(2026, 3, 14), QTime(8, 0), QTimeZone::utc());
    m.stages = {test::planStage(QStringLiteral("Один"), {first}), test::planStage(QStringLiteral("Два"), {second})};
    meetings->put(m);
    PlanScreenModel screen;
    screen.setHost(&host);
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setReminders(reminders.get());
    screen.setMeetingId(key(m.id));
    screen.toggleStageReminders(key(meetings->meeting(m.id)->stages[0].id));
    screen.toggleWholePlan();
    const QList<PlanTask> stored = meetings->meeting(m.id)->allTasks();
    ASSERT_TRUE(stored[0].reminderID && stored[1].reminderID);
    EXPECT_EQ(events->reminder(*stored[0].reminderID)->due, (events::DueDate{QDate(2026, 3, 12), QTime(10, 0)}));
    EXPECT_EQ(events->reminder(*stored[1].reminderID)->due, (events::DueDate{QDate(2026, 3, 14), QTime(10, 0)}));
}
