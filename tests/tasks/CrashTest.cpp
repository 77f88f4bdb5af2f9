// A child writes a file in a loop and is killed (SIGKILL) at random points,
// thirty times: afterwards the file is always the last version it reported on
// disk or the one after, never torn, and the next start loses nothing. A
// child killed while it gives thousands of tasks their reminders leaves no
// task with two.
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/events/EventStore.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace dunmar;

namespace {

// Starts the child, kills it after `lines` of its reports (so sometimes in
// the middle of a write) and answers the last version it reported on disk.
int runAndKill(const QString &mode, const QString &folder, int lines)
{
    QProcess child;
    child.start(QStringLiteral(CRASH_CHILD), {mode, folder});
    EXPECT_TRUE(child.waitForStarted(10000));
    int last = -1, seen = 0;
    QByteArray pending;
    const auto take = [&](bool all) {
        while (pending.contains('\n') && (all || seen < lines)) {
            const int cut = int(pending.indexOf('\n'));
            const QByteArray line = pending.left(cut);
            pending.remove(0, cut + 1);
            ++seen;
            if (line.startsWith("d "))
                last = line.mid(2).toInt();
        }
    };
    while (seen < lines && child.state() == QProcess::Running) {
        if (!child.waitForReadyRead(20000))
            break;
        pending += child.readAllStandardOutput();
        take(false);
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    pending += child.readAllStandardOutput(); // reports made before the kill landed
    take(true);
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended by itself: " << child.readAllStandardError().toStdString();
    return last;
}

} // namespace

TEST(Crash, KilledWritersLeaveTheOldOrTheNewFileNeverATornOne)
{
    test::ScopedHome home;
    platform::setLogSink([](const QString &) {});
    test::Mutator random(3030);
    test::ReachCount reach;
    for (const char *mode : {"raw", "writer"}) {
        SCOPED_TRACE(mode);
        const QString folder = QDir(home.path()).filePath(mode);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath("versions.json");
        for (int kill = 0; kill < 10; ++kill) {
            const int acked = runAndKill(mode, folder, 2 + random.below(60));
            const JsonFile::Read read = JsonFile::read(path);
            ASSERT_EQ(read.status, JsonFile::Status::Loaded) << "torn after kill " << kill;
            const int version = read.document.object().value("version").toInt();
            EXPECT_EQ(read.document.object().value("end").toInt(), version);
            // The writer writes its bursts coalesced: three versions a flush.
            const int step = QByteArray(mode) == "writer" ? 3 : 1;
            EXPECT_GE(version, acked);
            EXPECT_LE(version, acked + step);
            reach.count(acked >= 0);
        }
    }
    EXPECT_TRUE(QDir(home.path()).entryList({"*.unreadable-*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(reach.atLeast(100));
    platform::setLogSink({});
}

TEST(Crash, AKilledTaskStoreKeepsEveryFlushedTask)
{
    test::ScopedHome home;
    platform::setLogSink([](const QString &) {});
    test::Mutator random(1010);
    const QString folder = QDir(home.path()).filePath("store");
    QDir().mkpath(folder);
    auto events = std::make_shared<events::EventStore>(QDir(folder).filePath("calendars"));
    for (int kill = 0; kill < 10; ++kill) {
        SCOPED_TRACE(kill);
        const int acked = runAndKill("store", folder, 2 + random.below(40));
        TaskStore store(folder, events);
        EXPECT_GE(store.count(), acked);
        EXPECT_LE(store.count(), acked + 1);
        QSet<QString> titles;
        for (const TaskItem &t : store.tasks())
            titles.insert(t.title);
        for (int n = 1; n <= acked; ++n)
            ASSERT_TRUE(titles.contains(QString::number(n))) << n;
        EXPECT_TRUE(QDir(folder).entryList({"*.unreadable-*"}).isEmpty());
    }
    platform::setLogSink({});
}

TEST(Crash, AKilledReminderCatchUpMakesNoReminderTwice)
{
    test::ScopedHome home;
    platform::setLogSink([](const QString &) {});
    test::Mutator random(2020);
    const QString folder = QDir(home.path()).filePath("catchup");
    const QString calendars = QDir(folder).filePath("calendars");
    const int total = 16 * TaskStore::reminderBatch;
    {
        auto events = std::make_shared<events::EventStore>(calendars);
        TaskStore prepared(folder, events);
        QList<TaskItem> tasks;
        for (int n = 0; n < total; ++n) {
            TaskItem t;
            t.title = QStringLiteral("Задача %1").arg(n);
            t.createdAt = QDateTime::currentDateTimeUtc();
            tasks << t;
        }
        prepared.replaceTasks(tasks);
        ASSERT_TRUE(prepared.flush());
    }
    int cutBeforeSaved = 0;
    for (int kill = 0; kill < 4; ++kill) {
        SCOPED_TRACE(kill);
        runAndKill("catchup", folder, 1 + random.below(2));
        // A saved id always names a written reminder; written ones may wait for their id.
        auto events = std::make_shared<events::EventStore>(calendars);
        const TaskStore left(folder, events);
        int saved = 0;
        for (const TaskItem &t : left.tasks()) {
            if (!t.reminderID)
                continue;
            ++saved;
            ASSERT_TRUE(events->reminder(*t.reminderID)) << t.title.toStdString();
        }
        const auto written = events->reminders({}).size();
        ASSERT_LT(written, total) << "the child ended its catch-up before the kill";
        if (written > saved)
            ++cutBeforeSaved;
    }
    EXPECT_GE(cutBeforeSaved, 1);

    // The start after: every task gets its reminder, none two.
    auto events = std::make_shared<events::EventStore>(calendars);
    TaskStore store(folder, events);
    store.connectReminders();
    ASSERT_TRUE(test::waitFor([&] { return !store.catchingUp() && !store.syncing(); }, 60000));
    QSet<QString> linked;
    for (const TaskItem &t : store.tasks()) {
        ASSERT_TRUE(t.reminderID) << t.title.toStdString();
        linked.insert(*t.reminderID);
    }
    EXPECT_EQ(linked.size(), total);
    QSet<QString> reminders;
    for (const events::Reminder &r : events->reminders({}))
        reminders.insert(r.id);
    EXPECT_EQ(events->reminders({}).size(), total);
    EXPECT_TRUE(reminders == linked) << "a reminder without its task, or a task's reminder missing";
    platform::setLogSink({});
}
