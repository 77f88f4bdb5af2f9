#include "WeekTestSupport.h"

#include "briefings/week/WeekFigures.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QDir>
#include <QVariant>
#include <gtest/gtest.h>

using namespace dunmar;

TEST(WeekFigures, OneBuildForABurstOfChanges)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    clock->setTimeZone(test::moscowZone());
    clock->setNow(test::moscow(2025, 12, 11, 15));
    TaskStore tasks(QDir(home.path()).filePath("tasks"));
    MeetingStore meetings(QDir(home.path()).filePath("meetings"));
    TeamStore team(QDir(home.path()).filePath("team.json"));
    SettingsSuite settings("week", QDir(home.path()).filePath("week.json"));

    WeekFigures figures(&tasks, &meetings, &team, &settings);
    EXPECT_EQ(figures.builds(), 1) << "built once when made";
    EXPECT_EQ(figures.weekKey(), "2025-12-08");
    EXPECT_FALSE(figures.hasActivity());
    int changes = 0;
    QObject::connect(&figures, &WeekFigures::changed, [&] { ++changes; });

    tasks.add({test::doneTask("Отчёт", test::moscow(2025, 12, 9, 10))});
    tasks.add({test::doneTask("Смета", test::moscow(2025, 12, 10, 10))});
    team.insertFront(test::assignment("Олег", "План", false));
    settings.setValue("doneDays", QVariant(QStringList{"2025-12-09", "2025-12-10"}).toList());
    settings.setValue("другое", 1);
    EXPECT_EQ(figures.builds(), 1) << "nothing is built while the changes come";

    clock->advance(WeekFigures::settleMs - 1);
    EXPECT_EQ(figures.builds(), 1);
    clock->advance(1);
    EXPECT_EQ(figures.builds(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(figures.data().tasks, (WeekData::Days{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(figures.data().activeDays(), 2);
    ASSERT_EQ(figures.data().people.size(), 1);
    EXPECT_EQ(figures.data().people[0].name, "Олег");

    // A key the week does not read builds nothing.
    settings.setValue("другое", 2);
    clock->advance(10 * WeekFigures::settleMs);
    EXPECT_EQ(figures.builds(), 2);

    // Asked for at once (a sheet opening): built now, the waiting build goes.
    tasks.add({test::doneTask("Звонок", test::moscow(2025, 12, 11, 10))});
    figures.refresh();
    EXPECT_EQ(figures.builds(), 3);
    clock->advance(10 * WeekFigures::settleMs);
    EXPECT_EQ(figures.builds(), 3);
    EXPECT_EQ(figures.data().tasks[3], 1);
}
