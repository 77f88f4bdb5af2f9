#include "model/AppModel.h"

#include "briefings/week/WeekFigures.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class WeekReportNoticeWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        // Wednesday 16 December 2026, 10:00 in Moscow.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone("Europe/Moscow")));
        standard.setValue("onboarded", true);
        NotificationCenter::setShared(std::make_unique<RecordingNotificationCenter>());
        m = std::make_unique<AppModel>(&standard, &group);
    }
    void TearDown() override
    {
        m.reset();
        NotificationCenter::setShared(nullptr);
    }
    QStringList pendingReports() const
    {
        QStringList out;
        for (const NotificationRequest &r : NotificationCenter::shared().pending())
            if (r.identifier == "dunmar.week-report")
                out << r.fireDate.toTimeZone(QTimeZone("Europe/Moscow")).toString("yyyy-MM-dd HH:mm");
        return out;
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

} // namespace

// A task done on Monday: once the week's figures are built again, Friday 17:00
// waits; the preference turned off takes it away at once, turned on brings it back.
TEST_F(WeekReportNoticeWiring, ThePreferenceLaysTheNotificationOutAgain)
{
    TaskItem task;
    task.title = "Отчёт";
    task.done = true;
    task.doneAt = QDateTime(QDate(2026, 12, 14), QTime(11, 0), QTimeZone("Europe/Moscow"));
    m->tasks()->add({task});
    clock->advance(WeekFigures::settleMs);
    EXPECT_EQ(pendingReports(), QStringList{"2026-12-18 17:00"});

    standard.setValue("weekReportPush", false);
    EXPECT_TRUE(pendingReports().isEmpty());
    standard.setValue("weekReportPush", true);
    EXPECT_EQ(pendingReports(), QStringList{"2026-12-18 17:00"});
}

TEST_F(WeekReportNoticeWiring, AWeekWithNothingDoneWaitsForNothing)
{
    NotificationCenter::shared().add([] {
        NotificationRequest r;
        r.identifier = "dunmar.week-report";
        return r;
    }());
    m->scheduleWeekReport();
    EXPECT_TRUE(pendingReports().isEmpty());
}
