// A child writes a file in a loop and is killed (SIGKILL) at random points,
// thirty times: afterwards the file is always the last version it reported on
// disk or the one after, never torn, and the next start loses nothing.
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
