// The journeys' agent program (journey_computer_agent) against the test back
// end on loopback: it reads the key file the connect command wrote, comes
// online, and ends each task as its mode says.
#include "LinkFixture.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryFile>

namespace dunmar::test {
namespace {

struct ModeCase {
    const char *name;
    QStringList args;
    const char *status;     // how the job ends in the link
    const char *statusText;
};

class AgentProgramTest : public LinkFixture, public ::testing::WithParamInterface<ModeCase>
{
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        LinkFixture::TearDown();
    }

    // Asks for a key, writes the key file with the connect command and starts the program on it.
    bool start(const QStringList &extra)
    {
        settle(link->requestKey(*cloud, std::nullopt, false));
        if (!link->freshKey() || !agentFor(*link->freshKey()))
            return false;
        authority.setFileTemplate(home.path() + QStringLiteral("/ca-XXXXXX.pem"));
        if (!authority.open() || authority.write(backend.authorityPem()) <= 0 || !authority.flush())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DUNMAR_CLOUD_CA"), authority.fileName());
        program.setProcessEnvironment(env);
        QObject::connect(&program, &QProcess::readyReadStandardOutput, [this] {
            while (program.canReadLine())
                said << QString::fromUtf8(program.readLine()).trimmed();
        });
        program.start(QStringLiteral(DUNMAR_COMPUTER_AGENT_PROGRAM),
                      QStringList{QStringLiteral("run"), QStringLiteral("--url"), backend.url().toString(),
                                  QStringLiteral("--key-file"), keyFile, QStringLiteral("--host"),
                                  QStringLiteral("box"), QStringLiteral("--folder"), QStringLiteral("~/Projects/site")}
                          + extra);
        return waitFor([this] { return said.contains(QStringLiteral("online box")); }, 20'000);
    }

    // Refreshes the link until the check holds.
    bool seen(const std::function<bool()> &check)
    {
        return waitFor([&] {
            settle(link->refresh(*cloud));
            return check();
        }, 20'000);
    }

    QProcess program;
    QTemporaryFile authority;
    QStringList said;
};

TEST_P(AgentProgramTest, EndsEachTaskAsItsModeSays)
{
    ASSERT_TRUE(start(GetParam().args)) << said.join(QLatin1Char('\n')).toStdString();
    settle(link->refresh(*cloud));
    ASSERT_EQ(link->computers().size(), 1);
    const auto pc = link->computers().constFirst();
    EXPECT_TRUE(pc.online);
    EXPECT_EQ(pc.host, QStringLiteral("box|linux-x64|node 18|e2e"));
    EXPECT_TRUE(pc.seals());
    EXPECT_EQ(pc.folders, QStringList{QStringLiteral("~/Projects/site")});

    ASSERT_TRUE(settle(link->send(QStringLiteral("Найди TODO в проекте"), *cloud, QStringLiteral("~/Projects/site"),
                                  std::nullopt)));
    const QString job = link->jobs().constFirst().id;
    const QString ended = QStringLiteral("job %1 %2").arg(job, QLatin1String(GetParam().status));
    ASSERT_TRUE(waitFor([&] { return said.contains(ended); }, 20'000)) << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(seen([&] { return link->jobs().constFirst().status == QLatin1String(GetParam().status); }));
    const auto &result = link->jobs().constFirst();
    EXPECT_EQ(result.statusText(), QString::fromUtf8(GetParam().statusText));
    EXPECT_FALSE(result.unsealed);
    if (GetParam().args.contains(QStringLiteral("long"))) {
        EXPECT_EQ(result.result.size(), 5000);
        EXPECT_TRUE(result.result.startsWith(QStringLiteral("слово1 слово2 слово3 ")));
    } else if (GetParam().args.contains(QStringLiteral("hold"))) {
        EXPECT_EQ(result.result, QString());
        settle(link->cancel(job, *cloud));
        EXPECT_TRUE(seen([&] { return link->jobs().constFirst().status == QLatin1String("cancelled"); }));
    } else {
        EXPECT_EQ(result.result, QStringLiteral("Нашёл 3 TODO"));
    }
    // The back end only ever saw sealed texts.
    for (const auto *op : {"agentSend", "agentDone"}) {
        if (const auto *request = backend.last(QLatin1String(op)))
            EXPECT_FALSE(request->body.contains("TODO")) << op;
    }

    program.terminate();
    ASSERT_TRUE(waitFor([this] { return program.state() == QProcess::NotRunning; }, 20'000));
    EXPECT_EQ(program.exitCode(), 0);
    settle(link->refresh(*cloud));
    EXPECT_FALSE(link->computers().constFirst().online);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AgentProgramTest,
    ::testing::Values(
        ModeCase{"answer", {QStringLiteral("--text"), QStringLiteral("Нашёл 3 TODO")}, "done", "готово"},
        ModeCase{"long", {QStringLiteral("--mode"), QStringLiteral("long"), QStringLiteral("--length"),
                          QStringLiteral("5000")}, "done", "готово"},
        ModeCase{"fail", {QStringLiteral("--mode"), QStringLiteral("fail"), QStringLiteral("--text"),
                          QStringLiteral("Нашёл 3 TODO")}, "failed", "ошибка"},
        ModeCase{"hold", {QStringLiteral("--mode"), QStringLiteral("hold")}, "running", "выполняется"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace dunmar::test
