#pragma once

#include "meetings/MeetingStore.h"
#include "reminders/RemindersStore.h"
#include "reminders/StoreFixture.h"

#include <memory>

namespace dunmar::test {

// A meeting store in the fixture's home, and the reminders store once opened.
class PlanStoreFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        meetings = std::make_unique<MeetingStore>(home.path() + "/meetings");
        ASSERT_TRUE(settle([&] { return meetings->isLoaded(); }));
    }
    void openReminders(bool allowed = true)
    {
        if (!allowed)
            events->setAccess(events::EventStore::Access::Denied);
        reminders = std::make_unique<RemindersStore>(events, settings.get());
        reminders->requestAccess();
        ASSERT_TRUE(settle([&] { return reminders->loaded(); }));
    }
    // A meeting "Планёрка" with the tasks in one stage, in the store.
    Meeting put(const QList<PlanTask> &tasks)
    {
        Meeting m;
        m.title = QStringLiteral("Планёрка");
        m.createdAt = clock->now();
        m.status = Meeting::Status::Ready;
        PlanStage s;
        s.title = QStringLiteral("Срочное");
        s.tasks = tasks;
        m.stages = {s};
        meetings->put(m);
        return m;
    }

    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<RemindersStore> reminders;
};

} // namespace dunmar::test
