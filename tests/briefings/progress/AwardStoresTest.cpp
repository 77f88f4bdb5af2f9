#include "briefings/progress/Award.h"

#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "reminders/RemindersStore.h"
#include "reminders/StoreFixture.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

// The counts as the stores on disk hold them: done tasks, meetings whose plan
// is ready (recorded, processing and failed ones do not count), every
// assignment and the done ones, the dossier's people and the best run.
TEST(AwardStores, CountsWhatTheStoresHold)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    TaskStore tasks(home.path());
    QList<TaskItem> batch;
    for (int i = 0; i < 5; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Дело %1").arg(i);
        t.done = i < 3;
        batch.append(t);
    }
    tasks.add(batch);

    MeetingStore meetings(QDir(home.path()).filePath("meetings"));
    ASSERT_TRUE(test::waitFor([&] { return meetings.isLoaded(); }));
    for (Meeting::Status s : {Meeting::Status::Recorded, Meeting::Status::Processing, Meeting::Status::Failed,
                              Meeting::Status::Ready, Meeting::Status::Ready}) {
        Meeting m;
        m.title = QStringLiteral("Планёрка");
        m.status = s;
        meetings.put(m);
    }

    TeamStore team(QDir(home.path()).filePath("team.json"));
    for (bool done : {false, true, true}) {
        Delegation d;
        d.id = QUuid::createUuid();
        d.title = QStringLiteral("Поручение");
        d.person = QStringLiteral("Олег");
        d.done = done;
        team.insertFront(d);
    }

    PeopleStore people(QDir(home.path()).filePath("people.json"));
    QList<Person> known;
    for (const char *name : {"Анна", "Борис"}) {
        Person p;
        p.id = QUuid::createUuid();
        p.name = QString::fromUtf8(name);
        known.append(p);
    }
    people.replaceAll(known);

    SettingsSuite suite("s", QDir(home.path()).filePath("s.json"));
    suite.setValue("doneDays", QStringList{"2026-12-01", "2026-12-02", "2026-12-04"});

    const AwardCounts c = Award::count({&tasks, nullptr, &meetings, &team, &people, &suite});
    EXPECT_EQ(c.doneWork, 3);
    EXPECT_EQ(c.readyMeetings, 2);
    EXPECT_EQ(c.assignments, 3);
    EXPECT_EQ(c.doneAssignments, 2);
    EXPECT_EQ(c.people, 2);
    EXPECT_EQ(c.bestStreak, 2);

    // No stores: nothing counted.
    const AwardCounts none = Award::count({});
    EXPECT_EQ(none.doneWork + none.readyMeetings + none.assignments + none.doneAssignments + none.people + none.bestStreak, 0);
}

namespace {

class AwardRemindersFixture : public test::StoreFixture
{
};

} // namespace

// Completed reminders count with the done tasks, but the reminder that
// mirrors a task is that task: one piece of work counts once.
TEST_F(AwardRemindersFixture, ATasksOwnReminderCountsOnceAsTheTask)
{
    RemindersStore reminders(events, settings.get());
    reminders.requestAccess();
    ASSERT_TRUE(settle([&] { return reminders.loaded(); }));
    const std::optional<QString> own = reminders.add(QStringLiteral("Смета"), {});
    const std::optional<QString> other = reminders.add(QStringLiteral("Позвонить"), {});
    const std::optional<QString> open = reminders.add(QStringLiteral("Купить"), {});
    ASSERT_TRUE(own && other && open);
    for (const QString &id : {*own, *other})
        reminders.toggle(*reminders.item(id));
    ASSERT_TRUE(settle([&] {
        return std::count_if(reminders.items().cbegin(), reminders.items().cend(),
                             [](const ReminderItem &r) { return r.completed; }) == 2;
    }));

    TaskStore tasks(QDir(home.path()).filePath("tasks"), events);
    TaskItem done;
    done.title = QStringLiteral("Смета");
    done.done = true;
    done.reminderID = *own;
    TaskItem alsoDone;
    alsoDone.title = QStringLiteral("Письмо");
    alsoDone.done = true;
    tasks.add({done, alsoDone});

    // Two done tasks and the one completed reminder of its own.
    EXPECT_EQ(Award::count({&tasks, &reminders, nullptr, nullptr, nullptr, nullptr}).doneWork, 3);
    // Without the tasks both completed reminders count.
    EXPECT_EQ(Award::count({nullptr, &reminders, nullptr, nullptr, nullptr, nullptr}).doneWork, 2);
}
