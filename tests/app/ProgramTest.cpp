// Starts the real program offscreen with a private home on the private
// session bus of this test, drives it from outside, then stops it with a
// signal and reads what it wrote to its diagnostics file.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

class Program
{
public:
    explicit Program(const QString &home)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("DUNMAR_HOME", home);
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        log = QDir(home).filePath("data/Dunmar/diag.log");
    }

    void start(QProcess &p, const QStringList &args = {}) const
    {
        p.setProcessEnvironment(m_env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DUNMAR_PROGRAM), args);
    }
    // Runs a second start of the program to its end; its exit code.
    int runSecond(const QStringList &args) const
    {
        QProcess p;
        start(p, args);
        if (!p.waitForFinished(20000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    bool logHas(const QString &text) const
    {
        return dunmar::test::waitFor([&] { return dunmar::test::readFile(log).contains(text.toUtf8()); }, 20000);
    }
    static bool onTheBus()
    {
        return dunmar::test::waitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered("ru.talvek.dunmar").value(); },
            20000);
    }

    QString log;

private:
    QProcessEnvironment m_env;
};

} // namespace

TEST(Program, StartsLogsAndQuitsCleanlyOnASignal)
{
    QTemporaryDir home;
    Program run(home.path());
    QProcess program;
    run.start(program);
    ASSERT_TRUE(program.waitForStarted(10000));

    ASSERT_TRUE(run.logHas(" запуск\n"));
    // The first painted frame is logged with its time from the start.
    EXPECT_TRUE(run.logHas(QString::fromUtf8(" первый кадр: ")));
    program.terminate(); // SIGTERM
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(dunmar::test::readFile(run.log).endsWith(" Дунмар закрывается\n"));
    EXPECT_EQ(dunmar::test::fileMode(run.log), 0600);
}

TEST(Program, IntentsAndLinksReachTheRunningProgramThroughTheBus)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
    QTemporaryDir home;
    Program run(home.path());
    QProcess program;
    run.start(program, {"--start-note"});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(run.logHas(" запуск (shortcut)\n"));
    ASSERT_TRUE(Program::onTheBus());
    // Its own request ran once it was up.
    EXPECT_TRUE(run.logHas(" команда note: запись не началась\n"));

    // A second start hands its request over and ends.
    EXPECT_EQ(run.runSecond({"--start-meeting"}), 0);
    EXPECT_TRUE(run.logHas(" команда meeting: приложение "));
    EXPECT_TRUE(run.logHas(" команда meeting: запись не началась\n"));
    EXPECT_EQ(run.runSecond({"dunmar://tasks"}), 0);
    EXPECT_EQ(run.runSecond({"--no-such-option"}), 2);

    // Another program calls the actions of the bus name itself.
    QDBusMessage call = QDBusMessage::createMethodCall("ru.talvek.dunmar", "/ru/talvek/dunmar",
                                                       "org.freedesktop.Application", "ActivateAction");
    call << QString("pause-recording") << QVariant::fromValue(QVariantList()) << QVariantMap();
    EXPECT_NE(QDBusConnection::sessionBus().call(call, QDBus::Block, 10000).type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(run.logHas(" команда pause-recording: ничего не записывается\n"));
    EXPECT_EQ(run.runSecond({"--mark"}), 0);
    EXPECT_TRUE(run.logHas(" команда mark: ничего не записывается\n"));
    QDBusMessage bad = QDBusMessage::createMethodCall("ru.talvek.dunmar", "/ru/talvek/dunmar",
                                                      "org.freedesktop.Application", "ActivateAction");
    bad << QString("rm-rf") << QVariant::fromValue(QVariantList()) << QVariantMap();
    EXPECT_EQ(QDBusConnection::sessionBus().call(bad, QDBus::Block, 10000).type(), QDBusMessage::ErrorMessage);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(dunmar::test::readFile(run.log).count(" запуск"), 1) << "the second starts log nothing";
}
