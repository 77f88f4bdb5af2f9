#include "MeetingTestSupport.h"

#include "meetings/MeetingStore.h"
#include "meetings/PlanMirror.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct MirrorFixture : ::testing::Test {
    test::ScopedHome home;
    MeetingStore store{home.path() + "/meetings"};
    Meeting first = test::sampleMeeting();
    Meeting second = test::sampleMeeting();

    void SetUp() override
    {
        ASSERT_TRUE(test::waitFor([&] { return store.isLoaded(); }));
        second.id = QUuid::createUuid();
        for (PlanStage &s : second.stages)
            for (PlanTask &t : s.tasks)
                t.id = QUuid::createUuid();
        second.stages[0].tasks[1].reminderID = "R-9";
        store.put(first);
        store.put(second);
    }
    bool doneIn(const Meeting &m, int index) { return store.meeting(m.id)->allTasks()[index].done; }
};

} // namespace

TEST_F(MirrorFixture, ByTitleInEveryMeeting)
{
    TaskItem task;
    task.title = "  проверить ЦИФРЫ \n";
    task.done = true;
    mirrorDoneToPlans(store, task);
    EXPECT_TRUE(doneIn(first, 1));
    EXPECT_TRUE(doneIn(second, 1));
    task.done = false;
    QSignalSpy changes(&store, &MeetingStore::meetingsChanged);
    mirrorDoneToPlans(store, task);
    EXPECT_FALSE(doneIn(first, 1));
    EXPECT_FALSE(doneIn(second, 1));
    EXPECT_EQ(changes.count(), 2);
    mirrorDoneToPlans(store, task);
    EXPECT_EQ(changes.count(), 2) << "plan tasks that already agree are not written";
}

TEST_F(MirrorFixture, ALinkedTaskMatchesOnlyByIdOrReminder)
{
    TaskItem task;
    task.title = "Проверить цифры";
    task.planTaskID = first.stages[0].tasks[1].id;
    task.done = true;
    mirrorDoneToPlans(store, task);
    EXPECT_TRUE(doneIn(first, 1));
    EXPECT_FALSE(doneIn(second, 1)) << "the same title elsewhere is left alone";

    TaskItem byReminder;
    byReminder.title = "Другое";
    byReminder.planTaskID = QUuid::createUuid();
    byReminder.reminderID = "R-9";
    byReminder.done = true;
    mirrorDoneToPlans(store, byReminder);
    EXPECT_TRUE(doneIn(second, 1));
}

// Every done task at once, worked out on a worker: each open plan task a done
// task stands for becomes done; open tasks and tasks of other titles change nothing.
TEST_F(MirrorFixture, EveryDoneTaskAtOnce)
{
    Meeting third = test::sampleMeeting();
    third.id = QUuid::createUuid();
    for (PlanStage &s : third.stages)
        for (PlanTask &t : s.tasks)
            t.id = QUuid::createUuid();
    third.stages[0].tasks[0].done = false; // "Подготовить отчёт", open here only
    third.stages[0].tasks[0].reminderID = "R-3";
    store.put(third);

    TaskStore tasks(home.path() + "/tasks");
    auto task = [](const char *title, bool done) {
        TaskItem t;
        t.title = QString::fromUtf8(title);
        t.done = done;
        return t;
    };
    TaskItem linked = task("Проверить цифры", true); // linked: by its id only
    linked.planTaskID = first.stages[0].tasks[1].id;
    TaskItem byReminder = task("Совсем другое", true);
    byReminder.reminderID = "R-3";
    TaskItem open = task("проверить цифры", false); // open: mirrors nothing
    tasks.add({linked, byReminder, open, task("Позвонить в банк", true)});

    QSignalSpy changes(&store, &MeetingStore::meetingsChanged);
    QCoro::waitFor(mirrorDoneTasksToPlans(&store, &tasks));
    EXPECT_TRUE(doneIn(first, 1));
    EXPECT_FALSE(doneIn(second, 1)) << "a linked task leaves the same title elsewhere alone";
    EXPECT_FALSE(doneIn(third, 1));
    EXPECT_TRUE(doneIn(third, 0)) << "matched by the reminder";
    EXPECT_TRUE(doneIn(second, 0)) << "already done, left as it was";
    EXPECT_EQ(changes.count(), 2);

    // Nothing left to change: nothing is written.
    QCoro::waitFor(mirrorDoneTasksToPlans(&store, &tasks));
    EXPECT_EQ(changes.count(), 2);

    // A task of the same title made from no plan task reaches every meeting.
    tasks.add({task("  проверить ЦИФРЫ \n", true)});
    QCoro::waitFor(mirrorDoneTasksToPlans(&store, &tasks));
    EXPECT_TRUE(doneIn(second, 1));
    EXPECT_TRUE(doneIn(third, 1));
    EXPECT_EQ(changes.count(), 4);
}
