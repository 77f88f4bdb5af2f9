#include "app/StoreCounts.h"

#include "model/AppModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "support/TestSupport.h"
#include "team/TeamStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

TaskItem task(TaskItem::Priority priority)
{
    TaskItem t;
    t.title = QStringLiteral("Задача");
    t.priority = priority;
    return t;
}

} // namespace

TEST(StoreCounts, TasksHeaderCountsOpenAndUrgentTasks)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    events::EventStore::resetShared();
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    AppModel model(&standard, &group);
    const auto line = [&] {
        return TabScreen::subtitleFor(AppTab::Value::Tasks, false, false, storeCounts(model), false).value_or("-");
    };
    EXPECT_EQ(line(), QString::fromUtf8("0 открытых · 0 срочных")) << "never hidden";

    TaskItem finished = task(TaskItem::Priority::Urgent);
    model.tasks()->add({task(TaskItem::Priority::Urgent), task(TaskItem::Priority::Later), finished});
    model.tasks()->toggle(finished.id);
    EXPECT_EQ(line(), QString::fromUtf8("2 открытых · 1 срочная"));

    const TabCounts counts = storeCounts(model);
    EXPECT_EQ(counts.remindersAccess, false) << "before access is asked for";
    EXPECT_EQ(TabScreen::subtitleFor(AppTab::Value::Reminders, false, false, counts, false),
              QString::fromUtf8("Напоминания в файлах календаря"));
    events::EventStore::resetShared();
}

// The assignments tab counts the open assignments and the overdue ones.
TEST(StoreCounts, TeamHeaderCountsOpenAndOverdueAssignments)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    events::EventStore::resetShared();
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    AppModel model(&standard, &group);
    const auto line = [&] {
        return TabScreen::subtitleFor(AppTab::Value::Team, false, false, storeCounts(model), false).value_or("-");
    };
    EXPECT_EQ(line(), QString::fromUtf8("0 в работе · кому и что поручено"));
    Delegation late = Delegation::make(QStringLiteral("Отчёт"), QStringLiteral("Dazi"));
    late.due = Clock::instance().now().addDays(-2);
    Delegation open = Delegation::make(QStringLiteral("Счёт"), QStringLiteral("Лена"));
    Delegation done = Delegation::make(QStringLiteral("Звонок"), QStringLiteral("Лена"));
    done.done = true;
    done.due = late.due;
    for (const Delegation &d : {late, open, done})
        model.team()->insertFront(d);
    EXPECT_EQ(line(), QString::fromUtf8("2 в работе · 1 просрочено"));
    events::EventStore::resetShared();
}
