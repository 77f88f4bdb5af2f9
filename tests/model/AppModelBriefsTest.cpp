#include "model/AppModel.h"

#include "briefings/week/WeekFigures.h"
#include "model/UserSettings.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class BriefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Friday 18 December 2026, 14:00 UTC.
        clock->setNow(QDateTime(QDate(2026, 12, 18), QTime(14, 0), QTimeZone::utc()));
        NotificationCenter::setShared(std::make_unique<RecordingNotificationCenter>());
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
        // One task overdue since Tuesday: told on work days only.
        TaskItem old;
        old.title = QStringLiteral("Давнее");
        old.dueDate = QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc());
        m->tasks()->add({old});
    }
    void TearDown() override
    {
        WorkScheduleStore::shared()->setPublished(WorkSchedule::defaults());
        m.reset();
        NotificationCenter::setShared(nullptr);
    }
    QStringList pendingBriefs() const
    {
        QStringList ids;
        for (const NotificationRequest &r : NotificationCenter::shared().pending())
            if (r.identifier.startsWith(QLatin1String("dunmar.morning-brief.")))
                ids << r.identifier;
        ids.sort();
        return ids;
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

TEST_F(BriefsTest, SettingsAndTheWorkScheduleLayTheBriefsOutAgain)
{
    // The shared schedule store outlives the tests' settings: its value is set
    // as a sync would publish it, then its hook is run as a change runs it.
    WorkScheduleStore *schedule = WorkScheduleStore::shared();
    schedule->setPublished(WorkSchedule::defaults());
    m->scheduleMorningBrief();
    // The default morning slot: today's has gone; Saturday and Sunday are days off.
    EXPECT_EQ(pendingBriefs(), (QStringList{"dunmar.morning-brief.morning.3", "dunmar.morning-brief.morning.4",
                                            "dunmar.morning-brief.morning.5", "dunmar.morning-brief.morning.6"}));

    // The evening slot switched on: Friday's evening speaks of Saturday, a day off
    // with only overdue work; Sunday's speaks of Monday.
    m->settings()->setBriefSlots({"morning", "evening"});
    EXPECT_EQ(pendingBriefs(), (QStringList{"dunmar.morning-brief.evening.2", "dunmar.morning-brief.evening.3",
                                            "dunmar.morning-brief.evening.4", "dunmar.morning-brief.evening.5",
                                            "dunmar.morning-brief.evening.6", "dunmar.morning-brief.morning.3",
                                            "dunmar.morning-brief.morning.4", "dunmar.morning-brief.morning.5",
                                            "dunmar.morning-brief.morning.6"}));

    // Every day a work day: the weekend's briefs join.
    WorkSchedule everyDay = WorkSchedule::defaults();
    everyDay.days = {1, 2, 3, 4, 5, 6, 7};
    schedule->setPublished(everyDay);
    ASSERT_TRUE(schedule->scheduleMorningBrief);
    schedule->scheduleMorningBrief();
    EXPECT_EQ(pendingBriefs().size(), 6 + 7);

    // "По будням": the briefs firing on Saturday and Sunday go.
    m->settings()->setBriefDays(QStringLiteral("weekdays"));
    EXPECT_EQ(pendingBriefs(), (QStringList{"dunmar.morning-brief.evening.0", "dunmar.morning-brief.evening.3",
                                            "dunmar.morning-brief.evening.4", "dunmar.morning-brief.evening.5",
                                            "dunmar.morning-brief.evening.6", "dunmar.morning-brief.morning.3",
                                            "dunmar.morning-brief.morning.4", "dunmar.morning-brief.morning.5",
                                            "dunmar.morning-brief.morning.6"}));

    // No slots: none pending.
    m->settings()->setBriefSlots({});
    EXPECT_TRUE(pendingBriefs().isEmpty());
}

// The Friday notice asks whether the week holds anything: the figures kept
// since the last change answer, and only a week gone by is built anew.
TEST_F(BriefsTest, LayingTheBriefsOutReadsTheKeptWeek)
{
    WeekFigures *figures = m->weekFigures();
    figures->refresh();
    const int builds = figures->builds();
    m->scheduleMorningBrief();
    m->scheduleMorningBrief();
    EXPECT_EQ(figures->builds(), builds);
    EXPECT_EQ(figures->weekKey(), "2026-12-14");

    clock->setNow(QDateTime(QDate(2026, 12, 21), QTime(9, 0), QTimeZone::utc()));
    m->scheduleMorningBrief();
    EXPECT_EQ(figures->weekKey(), "2026-12-21");
    EXPECT_EQ(figures->builds(), builds + 1);
}

TEST_F(BriefsTest, ATappedBriefOpensTheBriefing)
{
    m->handleNotificationRoute(QStringLiteral("brief"));
    EXPECT_TRUE(m->briefingOpen());
}

} // namespace
