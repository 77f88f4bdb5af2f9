// Runs inside its own dbus-run-session: a stand-in login manager on the
// session bus hands out the write end of a pipe as the inhibitor lock.
#include "platform/SleepInhibitor.h"

#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace dunmar;

namespace {

class FakeLoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLoginManager() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }

    QStringList lastArgs;
    int readEnd = -1;
    bool refuse = false;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode,
                                    const QDBusMessage &message)
    {
        lastArgs = {what, who, why, mode};
        if (refuse) {
            QDBusConnection::sessionBus().send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                                        QStringLiteral("нельзя")));
            return {};
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        readEnd = fds[0];
        QDBusUnixFileDescriptor out(fds[1]);
        ::close(fds[1]);
        return out;
    }

    // True once every copy of the write end is closed.
    bool lockReleased() const
    {
        pollfd p{readEnd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }
};

const QString kService = QStringLiteral("org.dunmar.test.login1");

// The blocking call runs on a worker while this thread serves the stand-in.
bool acquireWhileServing(LogindInhibitor &inhibitor, const QString &why, QString *error)
{
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread worker([&] {
        ok = inhibitor.acquire(why, error);
        done = true;
    });
    test::waitFor([&] { return done.load(); }, 10000);
    worker.join();
    return ok;
}

} // namespace

class SleepInhibitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(kService));
        ASSERT_TRUE(QDBusConnection::sessionBus().registerObject("/org/freedesktop/login1", &manager,
                                                                 QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        QDBusConnection::sessionBus().unregisterObject("/org/freedesktop/login1");
        QDBusConnection::sessionBus().unregisterService(kService);
    }
    FakeLoginManager manager;
};

TEST_F(SleepInhibitorTest, HoldsTheLockUntilReleased)
{
    // A second connection, so the call really crosses the bus.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    LogindInhibitor inhibitor(client, kService);
    QString error;
    const bool ok = acquireWhileServing(inhibitor, QStringLiteral("Разбор записи"), &error);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_TRUE(inhibitor.held());
    EXPECT_EQ(manager.lastArgs, QStringList({"sleep:idle", "Dunmar", "Разбор записи", "block"}));
    EXPECT_FALSE(manager.lockReleased());
    inhibitor.release();
    EXPECT_FALSE(inhibitor.held());
    EXPECT_TRUE(manager.lockReleased());
    QDBusConnection::disconnectFromBus("client");
}

TEST_F(SleepInhibitorTest, ReportsARefusal)
{
    manager.refuse = true;
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client2");
    LogindInhibitor inhibitor(client, kService);
    QString error;
    const bool ok = acquireWhileServing(inhibitor, QStringLiteral("x"), &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(inhibitor.held());
    EXPECT_FALSE(error.isEmpty());
    QDBusConnection::disconnectFromBus("client2");
}

TEST(SleepInhibitor, NoManagerOnTheBusIsAFailureNotACrash)
{
    LogindInhibitor inhibitor(QDBusConnection::sessionBus(), QStringLiteral("org.dunmar.test.nobody"));
    QString error;
    EXPECT_FALSE(inhibitor.acquire(QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

#include "SleepInhibitorTest.moc"
