// Starts the real program offscreen with a private home, then stops it with
// a signal and reads what it wrote to its diagnostics file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(Program, StartsLogsAndQuitsCleanlyOnASignal)
{
    QTemporaryDir home;
    const QString log = QDir(home.path()).filePath("data/Dunmar/diag.log");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DUNMAR_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(DUNMAR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    ASSERT_TRUE(dunmar::test::waitFor([&] { return dunmar::test::readFile(log).contains(" запуск\n"); }, 20000));
    program.terminate(); // SIGTERM
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(dunmar::test::readFile(log).endsWith(" Дунмар закрывается\n"));
    EXPECT_EQ(dunmar::test::fileMode(log), 0600);
}
