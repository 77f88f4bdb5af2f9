#include "MeetingTestSupport.h"

#include "meetings/MeetingStore.h"
#include "meetings/PlanMirror.h"
#include "support/TestSupport.h"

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
