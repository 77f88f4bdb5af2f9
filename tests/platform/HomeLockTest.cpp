// The home lock between real processes: a child program takes or fails to
// take it, holds it while its standard input is open, and ends.
#include "platform/HomeLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace dunmar;

namespace {

// A child that took (or failed to take) the lock and now holds on.
class Child
{
public:
    explicit Child(const QString &path)
    {
        m_process.start(QStringLiteral(HOME_LOCK_CHILD), {path});
        if (!m_process.waitForStarted(10000))
            return;
        for (int wait = 0; wait < 6 && !m_process.canReadLine(); ++wait)
            m_process.waitForReadyRead(10000);
        m_said = m_process.readLine().trimmed();
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning)
            ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }
    QByteArray said() const { return m_said; }

    // Ends it by closing its input (a normal exit) or by SIGKILL.
    bool end(bool killed)
    {
        if (killed)
            ::kill(pid_t(m_process.processId()), SIGKILL);
        else
            m_process.closeWriteChannel();
        return m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

TEST(HomeLock, AnotherProcessHoldingTheLockKeepsItUntilItEnds)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ended by itself");
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("data/Dunmar/home.lock");
        Child holder(path);
        ASSERT_EQ(holder.said(), "held") << "the first taker of a new home's lock holds it";
        {
            const HomeLock here(path);
            EXPECT_EQ(here.state(), HomeLock::State::Taken);
            EXPECT_FALSE(here.held());
        }
        Child third(path);
        EXPECT_EQ(third.said(), "taken");
        ASSERT_TRUE(holder.end(killed));
        const HomeLock here(path);
        EXPECT_EQ(here.state(), HomeLock::State::Held) << "released when the holder ended";
    }
}

TEST(HomeLock, ThisProcessHoldsTheLockWhileTheObjectLives)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("home.lock");
    {
        const HomeLock here(path);
        ASSERT_EQ(here.state(), HomeLock::State::Held);
        Child other(path);
        EXPECT_EQ(other.said(), "taken");
    }
    Child after(path);
    EXPECT_EQ(after.said(), "held");
}

TEST(HomeLock, AProgramStartedByTheHolderDoesNotKeepTheLock)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("home.lock");
    QProcess started; // lives on after the lock is given back
    {
        const HomeLock here(path);
        ASSERT_TRUE(here.held());
        started.start(QStringLiteral("cat"));
        ASSERT_TRUE(started.waitForStarted(10000));
    }
    Child next(path);
    EXPECT_EQ(next.said(), "held");
    started.closeWriteChannel();
    EXPECT_TRUE(started.waitForFinished(10000));
}

TEST(HomeLock, TakingALockChangesNoFileAndAFolderInTheWayFails)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("home.lock");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    {
        const HomeLock here(path);
        EXPECT_TRUE(here.held());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept");

    // A file where its folder should be.
    const HomeLock blocked(QDir(dir.path()).filePath("home.lock/inner.lock"));
    EXPECT_EQ(blocked.state(), HomeLock::State::Failed);
}

} // namespace
