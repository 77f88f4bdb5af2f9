// SIGTERM while thousands of tasks get their reminders: the event loop runs
// between batches, so the signal ends the loop before the catch-up ends, and
// the next start finishes it without making any reminder twice.
#include "platform/Log.h"
#include "platform/UnixSignals.h"
#include "platform/events/EventStore.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace dunmar;

namespace {

int linkedCount(const TaskStore &store)
{
    return int(std::count_if(store.tasks().cbegin(), store.tasks().cend(),
                             [](const TaskItem &t) { return t.reminderID.has_value(); }));
}

} // namespace

TEST(Quit, SigtermDuringTheReminderCatchUpEndsTheLoopBetweenBatches)
{
    test::ScopedHome home;
    platform::setLogSink([](const QString &) {});
    const QString calendars = QDir(home.path()).filePath("calendars");
    const int total = 3 * TaskStore::reminderBatch;
    auto events = std::make_shared<events::EventStore>(calendars);
    auto store = std::make_unique<TaskStore>(home.path(), events);
    // The mirror's first pass is over before the tasks come: batches written
    // during a pass land together at its end, a batch may be under way then,
    // and the signal would come too late to find any work left.
    store->connectReminders();
    ASSERT_TRUE(test::waitFor([&] { return !store->catchingUp() && !store->syncing(); }, 30000));
    events->rescan();
    ASSERT_TRUE(test::waitFor([&] { return !store->syncing(); }, 30000));
    QList<TaskItem> tasks;
    for (int n = 0; n < total; ++n) {
        TaskItem t;
        t.title = QStringLiteral("Задача %1").arg(n);
        t.createdAt = QDateTime::currentDateTimeUtc();
        tasks << t;
    }
    store->replaceTasks(tasks);

    UnixSignals signals;
    QSignalSpy received(&signals, &UnixSignals::received);
    // The workers are held from the signal until the loop has ended, so no
    // later batch can land first however the machine schedules them.
    QThreadPool *workers = QThreadPool::globalInstance();
    const int held = workers->maxThreadCount();
    QSemaphore gate;
    int changes = 0;
    QObject::connect(store.get(), &TaskStore::tasksChanged, store.get(), [&] {
        if (++changes != 1)
            return;
        ::raise(SIGTERM); // as the first batch lands
        for (int n = 0; n < held; ++n)
            workers->start([&gate] { gate.acquire(); });
    });
    QTimer::singleShot(0, store.get(), [&] { store->catchUpReminders(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    gate.release(held);

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
    const int linked = linkedCount(*store);
    EXPECT_GE(linked, TaskStore::reminderBatch);
    EXPECT_LT(linked, total);
    EXPECT_FALSE(store->catchingUp()); // quitting ended it
    ASSERT_TRUE(store->flush());
    store.reset();
    QThreadPool::globalInstance()->waitForDone(); // the batch on its way is cut short

    events = std::make_shared<events::EventStore>(calendars);
    TaskStore again(home.path(), events);
    again.connectReminders();
    ASSERT_TRUE(test::waitFor([&] { return !again.catchingUp() && !again.syncing(); }, 30000));
    EXPECT_EQ(linkedCount(again), total);
    EXPECT_EQ(events->reminders({}).size(), total);
    platform::setLogSink({});
}
