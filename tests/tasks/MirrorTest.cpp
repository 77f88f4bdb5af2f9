#include "TaskTestSupport.h"

#include "platform/Log.h"
#include "platform/events/EventStore.h"
#include "support/TestSupport.h"
#include "tasks/TaskRules.h"
#include "tasks/TaskStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::events;
using test::local;
using test::makeTask;
using P = TaskItem::Priority;

class MirrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        clock->setNow(local(2026, 12, 16, 9));
        calendars = QDir(home.path()).filePath("calendars");
        events = std::make_shared<EventStore>(calendars);
    }
    void TearDown() override { platform::setLogSink({}); }

    std::unique_ptr<TaskStore> connected()
    {
        auto store = std::make_unique<TaskStore>(home.path(), events);
        store->connectReminders();
        settle(*store);
        return store;
    }

    // Runs the event loop until the store has no pass and no catch-up running.
    void settle(TaskStore &store)
    {
        ASSERT_TRUE(test::waitFor([&] { return !store.syncing() && !store.catchingUp(); }));
    }

    void pass(TaskStore &store)
    {
        store.pullReminders();
        settle(store);
    }

    Reminder reminderOf(const TaskStore &store, int i = 0) const
    {
        return *events->reminder(*store.tasks()[i].reminderID);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    QString calendars;
    std::shared_ptr<EventStore> events;
};

TEST_F(MirrorTest, RefusedAccessTouchesNoReminder)
{
    events->setAccess(EventStore::Access::Denied);
    auto store = connected();
    EXPECT_FALSE(store->remindersAvailable());
    store->add({makeTask("A", P::Later, "Завтра")});
    EXPECT_FALSE(store->tasks()[0].reminderID);
    EXPECT_TRUE(events->reminders({}).isEmpty());

    events->setAccess(EventStore::Access::Failing);
    auto failing = connected();
    EXPECT_FALSE(failing->remindersAvailable());
}

TEST_F(MirrorTest, CreatedRemindersCarryTheTask)
{
    auto store = connected();
    TaskItem urgent = makeTask("Позвонить", P::Urgent, "Завтра");
    urgent.note = "про договор";
    TaskItem weekly = makeTask("Отчёт", P::Important, "Завтра");
    weekly.repeatRule = RepeatRule{RepeatRule::Unit::Week, 2};
    weekly.sourceLabel = "";
    weekly.note = "каждые две недели";
    TaskItem undated = makeTask("Когда-нибудь", P::Later, "Без срока");
    undated.repeatRule = RepeatRule{RepeatRule::Unit::Day, 1};
    store->add({urgent, weekly, undated});

    const Reminder r0 = reminderOf(*store, 0);
    EXPECT_EQ(r0.title, "Позвонить");
    EXPECT_EQ(r0.notes, QStringLiteral("про договор\nГолосовая заметка"));
    EXPECT_EQ(r0.priority, 1);
    EXPECT_EQ(r0.due, (DueDate{QDate(2026, 12, 17), QTime(10, 0)}));
    ASSERT_EQ(r0.alarms.size(), 1);
    EXPECT_EQ(r0.alarms[0].absolute, local(2026, 12, 17, 10));
    EXPECT_EQ(store->tasks()[0].remindAt, local(2026, 12, 17, 10));

    const Reminder r1 = reminderOf(*store, 1);
    EXPECT_EQ(r1.priority, 5);
    EXPECT_EQ(r1.notes, QStringLiteral("каждые две недели\n"));
    EXPECT_EQ(r1.recurrences, (QList<Recurrence>{{Frequency::Weekly, 2, std::nullopt}}));

    const Reminder r2 = reminderOf(*store, 2);
    EXPECT_EQ(r2.priority, 9);
    EXPECT_EQ(r2.notes, QStringLiteral("Голосовая заметка"));
    EXPECT_FALSE(r2.due);
    EXPECT_TRUE(r2.alarms.isEmpty());
    EXPECT_TRUE(r2.recurrences.isEmpty());

    store->setReminderHour(std::nullopt);
    TaskItem noHour = makeTask("Без часа", P::Later, "Завтра");
    noHour.remindAt = local(2026, 12, 17, 8);
    store->add({noHour});
    EXPECT_EQ(reminderOf(*store, 0).due, (DueDate{QDate(2026, 12, 17), std::nullopt}));
    EXPECT_FALSE(store->tasks()[0].remindAt);
}

// A task due today, added after the reminder hour: its reminder keeps the day
// and takes no alarm already past; before the hour it takes the alarm.
TEST_F(MirrorTest, NoReminderTimeAlreadyPast)
{
    auto store = connected();
    const struct {
        int hour;
        bool alarm;
    } cases[] = {{15, false}, {10, false}, {9, true}};
    for (const auto &c : cases) {
        clock->setNow(local(2026, 12, 16, c.hour));
        store->add({makeTask("Сегодня", P::Important, "Сегодня")});
        const Reminder r = reminderOf(*store, 0);
        ASSERT_TRUE(r.due) << c.hour;
        EXPECT_EQ(r.due->date, QDate(2026, 12, 16)) << c.hour;
        EXPECT_EQ(r.alarms.size(), c.alarm ? 1 : 0) << c.hour;
        EXPECT_EQ(store->tasks()[0].remindAt.has_value(), c.alarm) << c.hour;
        for (const Alarm &a : r.alarms)
            EXPECT_GT(*a.absolute, clock->now()) << c.hour;
    }
    // Tomorrow's task still takes tomorrow's hour.
    store->add({makeTask("Завтра", P::Important, "Завтра")});
    EXPECT_EQ(store->tasks()[0].remindAt, local(2026, 12, 17, 10));
}

TEST_F(MirrorTest, ChangesInRemindersComeBack)
{
    auto store = connected();
    TaskItem voice = makeTask("Голосом", P::Later, "Завтра");
    TaskItem fromReminder = makeTask("Из напоминаний", P::Later, "Завтра");
    fromReminder.source = TaskItem::Source::Reminder;
    store->add({voice, fromReminder});
    pass(*store);
    EXPECT_EQ(store->tasks()[0].dueDate, local(2026, 12, 17, 10)); // the reminder's due comes back

    Reminder r = reminderOf(*store, 0);
    r.completed = true;
    r.title = QString();
    r.due.reset();
    events->saveReminder(r);
    Reminder other = reminderOf(*store, 1);
    other.due.reset();
    other.alarms.clear();
    events->saveReminder(other);
    clock->advance(60'000);
    pass(*store);
    EXPECT_TRUE(store->tasks()[0].done);
    EXPECT_EQ(store->tasks()[0].doneAt, clock->now());
    EXPECT_EQ(store->tasks()[0].title, "Голосом");
    EXPECT_TRUE(store->tasks()[0].dueDate); // a voice task keeps its date
    EXPECT_FALSE(store->tasks()[1].dueDate);

    r.completed = false;
    events->saveReminder(r);
    pass(*store);
    EXPECT_FALSE(store->tasks()[0].done);
    EXPECT_FALSE(store->tasks()[0].doneAt);

    // A relative alarm only: the timed due becomes the alarm moment.
    r.due = DueDate{QDate(2026, 12, 20), QTime(14, 30)};
    r.alarms = {Alarm::before(600)};
    events->saveReminder(r);
    pass(*store);
    EXPECT_EQ(store->tasks()[0].remindAt, local(2026, 12, 20, 14, 30));
    EXPECT_EQ(store->tasks()[0].dueDate, local(2026, 12, 20, 14, 30));
}

TEST_F(MirrorTest, DeletedOldAndDamagedReminders)
{
    auto store = connected();
    store->add({makeTask("Удалят"), makeTask("Старое"), makeTask("Испорченное")});
    events->removeReminder(*store->tasks()[0].reminderID);
    Reminder old = reminderOf(*store, 1);
    old.completed = true;
    old.completionDate = clock->now().addDays(-5);
    events->saveReminder(old);
    const QString damagedId = *store->tasks()[2].reminderID;
    const QString path = QDir(calendars).filePath(reminderOf(*store, 2).calendarId + "/" + damagedId + ".ics");
    test::writeFile(path, "BEGIN:VCALENDAR\nBEGIN:VTO");

    // A fresh event store has never read the damaged file: it must not count as gone.
    events = std::make_shared<EventStore>(calendars);
    auto reopened = std::make_unique<TaskStore>(home.path(), events);
    reopened->connectReminders();
    settle(*reopened);
    QStringList titles;
    for (const TaskItem &t : reopened->tasks())
        titles << t.title;
    EXPECT_EQ(titles, QStringList({"Старое", "Испорченное"}));
    EXPECT_TRUE(reopened->tasks()[0].done);
    EXPECT_FALSE(reopened->tasks()[0].doneAt);
    EXPECT_FALSE(reopened->tasks()[1].done);
}

TEST_F(MirrorTest, FailedFetchAbortsThePass)
{
    auto store = connected();
    store->add({makeTask("A"), makeTask("B")});
    const auto before = store->tasks();
    events->setAccess(EventStore::Access::Failing);
    QSignalSpy finished(store.get(), &TaskStore::passFinished);
    pass(*store);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(store->tasks(), before);
}

// The task store holds the last hold on the event store and goes while its
// pass is fetching: the event store goes with it, and the fetch that was under
// way lands on nothing.
TEST_F(MirrorTest, AStoreThatGoesDuringAPassTakesTheEventStoreWithIt)
{
    auto store = connected();
    store->add({makeTask("A")});
    settle(*store);
    std::weak_ptr<EventStore> held = events;
    events.reset();
    store->pullReminders();
    ASSERT_TRUE(store->syncing());
    store.reset();
    EXPECT_TRUE(test::waitFor([&] { return held.expired(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MirrorTest, RequestsDuringAPassCollapseIntoOne)
{
    auto store = connected();
    QSignalSpy finished(store.get(), &TaskStore::passFinished);
    store->pullReminders();
    store->pullReminders();
    store->pullReminders();
    store->pullReminders();
    settle(*store);
    EXPECT_EQ(finished.size(), 2);
}

TEST_F(MirrorTest, DictatedTasksLiveThroughARestartAndTheirReminders)
{
    const QString text = QStringLiteral("Надо позвонить Ивану завтра. Это срочно. Подготовить презентацию для клиента. "
                                        "Купить подарок маме.");
    {
        auto store = connected();
        auto tasks = extractTasksByRules(text, "Голосовая заметка");
        ASSERT_EQ(tasks.size(), 3);
        tasks = store->layOutByDays(tasks, 3);
        store->add(tasks);
        ASSERT_EQ(store->count(), 3);
        for (const TaskItem &t : store->tasks())
            ASSERT_TRUE(t.reminderID);
        EXPECT_EQ(store->tasks()[1].dueDate, local(2026, 12, 18)); // laid out from the day after tomorrow
        EXPECT_TRUE(store->tasks()[1].dueSuggested);
        // The change signal of the new reminders runs a pass that reads them back.
        clock->advance(EventStore::debounceMs);
        settle(*store);
    }
    const auto before = [&] {
        TaskStore peek(home.path(), events);
        return peek.tasks();
    }();

    // A restart: a new event store and task store read everything from disk.
    events = std::make_shared<EventStore>(calendars);
    auto store = connected();
    ASSERT_EQ(store->tasks(), before);
    EXPECT_EQ(store->tasks()[0].title, "Позвонить Ивану завтра");
    EXPECT_EQ(store->tasks()[1].dueDate, local(2026, 12, 18, 10)); // the reminder's due, at the reminder hour

    // Ticking a task completes its reminder in the iCalendar file.
    const TaskItem ticked = store->tasks()[2];
    store->toggle(ticked.id);
    const QString file = QDir(calendars).filePath(events->reminder(*ticked.reminderID)->calendarId + "/" +
                                                  *ticked.reminderID + ".ics");
    const QByteArray ics = test::readFile(file);
    EXPECT_TRUE(ics.contains("STATUS:COMPLETED"));
    EXPECT_TRUE(ics.contains("COMPLETED:"));

    // Another program reopens it and renames it; the change comes back to the task.
    QByteArray edited = ics;
    edited.replace("STATUS:COMPLETED", "STATUS:NEEDS-ACTION");
    edited.replace("SUMMARY:Купить подарок маме", "SUMMARY:Купить подарок маме и папе");
    const int at = edited.indexOf("COMPLETED:");
    edited.remove(at, edited.indexOf('\n', at) - at + 1);
    QSignalSpy activity(events.get(), &EventStore::diskActivity);
    test::writeFile(file + ".tmp", edited);
    QFile::remove(file);
    QFile::rename(file + ".tmp", file);
    ASSERT_TRUE(activity.wait(5000));
    clock->advance(EventStore::debounceMs);
    settle(*store);
    const auto back = store->task(ticked.id);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->done);
    EXPECT_FALSE(back->doneAt);
    EXPECT_EQ(back->title, "Купить подарок маме и папе");
    // And it was saved.
    TaskStore reread(home.path(), events);
    EXPECT_EQ(reread.task(ticked.id)->title, "Купить подарок маме и папе");
}

TEST_F(MirrorTest, ConnectingCreatesTheMissingReminders)
{
    {
        TaskStore offline(home.path(), events);
        TaskItem done = makeTask("Сделано");
        done.done = true;
        offline.add({makeTask("Первая"), makeTask("Вторая"), done});
    }
    auto store = connected();
    EXPECT_TRUE(store->tasks()[0].reminderID);
    EXPECT_TRUE(store->tasks()[1].reminderID);
    EXPECT_FALSE(store->tasks()[2].reminderID);
    EXPECT_EQ(events->reminders({}).size(), 2);
    TaskStore reread(home.path(), events);
    EXPECT_EQ(reread.tasks()[0].reminderID, store->tasks()[0].reminderID);
}

TEST_F(MirrorTest, CatchingUpChangesTheListOnceABatch)
{
    const int total = 2 * TaskStore::reminderBatch + TaskStore::reminderBatch / 2;
    {
        TaskStore offline(home.path(), events);
        QList<TaskItem> tasks;
        for (int n = 0; n < total; ++n)
            tasks << makeTask(QStringLiteral("Задача %1").arg(n));
        TaskItem done = makeTask("Сделано");
        done.done = true;
        tasks << done;
        offline.add(tasks);
    }
    auto store = std::make_unique<TaskStore>(home.path(), events);
    QSignalSpy changes(store.get(), &TaskStore::tasksChanged);
    store->connectReminders();
    settle(*store);
    EXPECT_EQ(changes.size(), 3); // two whole batches and a part
    QSet<QString> ids;
    for (const TaskItem &t : store->tasks()) {
        if (t.done)
            EXPECT_FALSE(t.reminderID);
        else if (t.reminderID)
            ids.insert(*t.reminderID);
    }
    EXPECT_EQ(ids.size(), total);
    EXPECT_EQ(events->reminders({}).size(), total);
    EXPECT_EQ(store->openCounts().open, total);

    // A few new tasks: their reminders at once, one change for all.
    changes.clear();
    store->add({makeTask("Ещё одна"), makeTask("И ещё")});
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(store->tasks()[0].reminderID && store->tasks()[1].reminderID);

    // Every id was saved.
    TaskStore reread(home.path(), events);
    ASSERT_EQ(reread.count(), store->count());
    for (int i = 0; i < reread.count(); ++i)
        EXPECT_EQ(reread.tasks()[i].reminderID, store->tasks()[i].reminderID) << i;
}

// A task that joins the front of the list while the catch-up is under way
// (as a batch from elsewhere brings one) gets its reminder in the same catch-up.
TEST_F(MirrorTest, CatchingUpReachesTasksThatJoinedMeanwhile)
{
    const int total = 2 * TaskStore::reminderBatch + 1;
    {
        TaskStore offline(home.path(), events);
        QList<TaskItem> tasks;
        for (int n = 0; n < total; ++n)
            tasks << makeTask(QStringLiteral("Задача %1").arg(n));
        offline.add(tasks);
    }
    auto store = std::make_unique<TaskStore>(home.path(), events);
    // The task joins at the first batch that lands while the catch-up still
    // runs, whatever the machine's speed lets land between two polls.
    bool joined = false, hadNone = false;
    QObject::connect(store.get(), &TaskStore::tasksChanged, store.get(), [&] {
        if (joined || !store->catchingUp())
            return;
        joined = true;
        store->applyBatch({makeTask("Пришла позже")}, {});
        hadNone = !store->tasks()[0].reminderID;
    });
    store->connectReminders();
    ASSERT_TRUE(test::waitFor([&] { return joined; }));
    ASSERT_TRUE(hadNone);
    settle(*store);
    ASSERT_EQ(store->count(), total + 1);
    for (const TaskItem &t : store->tasks())
        EXPECT_TRUE(t.reminderID) << t.title.toStdString();
    EXPECT_EQ(events->reminders({}).size(), total + 1);
}

TEST_F(MirrorTest, TasksChangedWhileTheirRemindersAreWritten)
{
    {
        TaskStore offline(home.path(), events);
        offline.add({makeTask("Останется"), makeTask("Удалят"), makeTask("Отметят")});
    }
    auto store = std::make_unique<TaskStore>(home.path(), events);
    store->connectReminders(); // the batch is on its way; the loop has not run yet
    const TaskItem removed = store->tasks()[1], ticked = store->tasks()[2];
    store->remove(removed);
    store->toggle(ticked.id);
    settle(*store);
    ASSERT_EQ(store->count(), 2);
    ASSERT_TRUE(store->tasks()[0].reminderID);
    ASSERT_TRUE(store->tasks()[1].reminderID);
    EXPECT_TRUE(events->reminder(*store->tasks()[1].reminderID)->completed);
    const QList<Reminder> open = events->reminders({});
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].title, "Останется");
}
