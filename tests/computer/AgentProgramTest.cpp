// The agent script (tools/agent/dunmar-agent.mjs) run by Node.js against the
// test back end on loopback, with the key file the connect command wrote and
// a recording program in place of the coding agent: it comes online with its
// folder, runs each task in that folder with the task's text as the program's
// input, and ends the job as the program did.
#include "LinkFixture.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>

#include <csignal>
#include <unistd.h>

namespace dunmar::test {
namespace {

struct ModeCase {
    const char *name;
    QStringList env;        // the recording program's MODE and what goes with it
    const char *status;     // how the job ends in the link
    const char *statusText;
};

const QString task = QStringLiteral("Найди TODO в проекте; $(touch pwned)");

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

    // Asks for a key, writes the key file with the connect command and starts
    // the script in ~/Projects/site of that computer's home.
    bool start(const QStringList &mode)
    {
        // The agent reads envelopes by the computer's own clock.
        clock->setNow(QDateTime::currentDateTimeUtc());
        settle(link->requestKey(*cloud, std::nullopt, false));
        if (!link->freshKey() || !agentFor(*link->freshKey()))
            return false;
        agentHome = QFileInfo(keyFile).absolutePath();
        folder = agentHome + QStringLiteral("/Projects/site");
        record = home.path() + QStringLiteral("/record.json");
        QDir().mkpath(folder);
        authority.setFileTemplate(home.path() + QStringLiteral("/ca-XXXXXX.pem"));
        if (!authority.open() || authority.write(backend.authorityPem()) <= 0 || !authority.flush())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), agentHome);
        env.insert(QStringLiteral("DUNMAR_CLOUD"), backend.url().toString());
        env.insert(QStringLiteral("NODE_EXTRA_CA_CERTS"), authority.fileName());
        env.insert(QStringLiteral("RECORD"), record);
        for (const QString &pair : mode)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder);
        QObject::connect(&program, &QProcess::readyReadStandardOutput, [this] {
            while (program.canReadLine())
                said << QString::fromUtf8(program.readLine()).trimmed();
        });
        program.start(QStringLiteral(DUNMAR_NODE),
                      {QStringLiteral(DUNMAR_AGENT_SCRIPT), QStringLiteral("--"), QStringLiteral(DUNMAR_NODE),
                       QStringLiteral(DUNMAR_AGENT_RECORDER)});
        return waitFor([this] { return saidSome(QStringLiteral("на связи: ")); }, 20'000);
    }

    bool saidSome(const QString &part) const
    {
        return std::any_of(said.begin(), said.end(), [&](const QString &line) { return line.contains(part); });
    }

    // Refreshes the link until the check holds.
    bool seen(const std::function<bool()> &check)
    {
        return waitFor([&] {
            settle(link->refresh(*cloud));
            return check();
        }, 20'000);
    }

    QJsonObject recorded() const
    {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
    }

    QProcess program;
    QTemporaryFile authority;
    QStringList said;
    QString agentHome;
    QString folder;
    QString record;
};

TEST_P(AgentProgramTest, RunsEachTaskInItsFolderAndEndsItAsTheProgramDid)
{
    ASSERT_TRUE(start(GetParam().env)) << said.join(QLatin1Char('\n')).toStdString();
    settle(link->refresh(*cloud));
    ASSERT_EQ(link->computers().size(), 1);
    const auto pc = link->computers().constFirst();
    EXPECT_TRUE(pc.online);
    const QRegularExpression host(QStringLiteral("^%1\\|linux-[a-z0-9]+\\|node \\d+\\|e2e$")
                                      .arg(QRegularExpression::escape(QSysInfo::machineHostName())));
    EXPECT_TRUE(host.match(pc.host).hasMatch()) << pc.host.toStdString();
    EXPECT_TRUE(pc.seals());
    EXPECT_EQ(pc.folders, QStringList{QStringLiteral("~/Projects/site")});

    ASSERT_TRUE(settle(link->send(task, *cloud, QStringLiteral("~/Projects/site"), std::nullopt)));
    const QString job = link->jobs().constFirst().id;
    ASSERT_TRUE(seen([&] { return link->jobs().constFirst().status == QLatin1String(GetParam().status); }))
        << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(waitFor([&] { return !recorded().isEmpty(); }));
    const QJsonObject run = recorded();
    EXPECT_EQ(run.value(QLatin1String("input")).toString(), task);
    EXPECT_EQ(run.value(QLatin1String("cwd")).toString(), QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(run.value(QLatin1String("args")).toArray(), QJsonArray{});
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));

    const auto &result = link->jobs().constFirst();
    EXPECT_EQ(result.statusText(), QString::fromUtf8(GetParam().statusText));
    EXPECT_FALSE(result.unsealed);
    const QString mode = GetParam().env.constFirst();
    if (mode == QLatin1String("MODE=long") && GetParam().env.contains(QStringLiteral("LENGTH=5000"))) {
        EXPECT_EQ(result.result.size(), 5000);
        EXPECT_TRUE(result.result.startsWith(QStringLiteral("слово1 слово2 слово3 ")));
    } else if (mode == QLatin1String("MODE=long")) {
        // 200 000 characters, most of two bytes: cut within the last character before 256 KiB, with the note.
        const QRegularExpression note(QStringLiteral("\n\n\\[Ответ обрезан: показаны первые 256 КБ из (\\d+) КБ\\]$"));
        const auto found = note.match(result.result);
        ASSERT_TRUE(found.hasMatch()) << result.result.right(80).toStdString();
        EXPECT_GT(found.captured(1).toInt(), 256);
        const qsizetype kept = result.result.left(found.capturedStart()).toUtf8().size();
        EXPECT_LE(kept, 256 * 1024);
        EXPECT_GE(kept, 256 * 1024 - 1);
        EXPECT_TRUE(result.result.startsWith(QStringLiteral("слово1 слово2 ")));
    } else if (mode == QLatin1String("MODE=hold")) {
        // Output so far while it runs; the stop ends the program.
        EXPECT_TRUE(seen([&] { return link->jobs().constFirst().result == QStringLiteral("начал\n"); }));
        settle(link->cancel(job, *cloud));
        EXPECT_TRUE(seen([&] { return link->jobs().constFirst().status == QLatin1String("cancelled"); }));
        const int pid = run.value(QLatin1String("pid")).toInt();
        EXPECT_TRUE(waitFor([pid] { return ::kill(pid, 0) != 0; }));
    } else if (mode == QLatin1String("MODE=fail")) {
        EXPECT_TRUE(result.result.startsWith(QStringLiteral("Программа завершилась с кодом 3\nошибка 11\n")))
            << result.result.toStdString();
    } else {
        EXPECT_EQ(result.result, QStringLiteral("Нашёл 3 TODO"));
    }
    // The back end only ever saw sealed texts, and the log holds no task. The
    // phrases looked for are Cyrillic: a sealed text's Base64 may hold "TODO" by chance.
    for (const auto *op : {"agentSend", "agentDone"}) {
        if (const auto *request = backend.last(QLatin1String(op)))
            for (const char *clear : {"Найди TODO", "Нашёл", "слово1"})
                EXPECT_FALSE(request->body.contains(QByteArray(clear))) << op << ": " << clear;
    }
    EXPECT_FALSE(saidSome(QStringLiteral("TODO")));

    program.terminate();
    ASSERT_TRUE(waitFor([this] { return program.state() == QProcess::NotRunning; }, 20'000));
    EXPECT_EQ(program.exitCode(), 0);
    settle(link->refresh(*cloud));
    EXPECT_FALSE(link->computers().constFirst().online);
}

class AgentSignalTest : public AgentProgramTest
{
};

// Closing the terminal: nothing reads what the agent writes any more, and the
// hang-up comes twice (the terminal, then its shell). Its program, which holds
// on through SIGTERM, is ended with its process group, the job ends, and the
// computer goes offline.
TEST_F(AgentSignalTest, AHangUpEndsTheProgramAndSaysOfflineWithTheTerminalGone)
{
    ASSERT_TRUE(start({QStringLiteral("MODE=stubborn")})) << said.join(QLatin1Char('\n')).toStdString();
    settle(link->refresh(*cloud));
    ASSERT_TRUE(settle(link->send(task, *cloud, QStringLiteral("~/Projects/site"), std::nullopt)));
    ASSERT_TRUE(seen([&] { return link->jobs().constFirst().result == QStringLiteral("начал\n"); }));
    const int pid = recorded().value(QLatin1String("pid")).toInt();
    ASSERT_GT(pid, 0);
    program.closeReadChannel(QProcess::StandardOutput);
    program.closeReadChannel(QProcess::StandardError);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGHUP), 0);
    ASSERT_TRUE(waitFor([this] { return program.state() == QProcess::NotRunning; }, 30'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(::kill(pid, 0), 0);
    settle(link->refresh(*cloud));
    EXPECT_FALSE(link->computers().constFirst().online);
    EXPECT_EQ(link->jobs().constFirst().status, QStringLiteral("failed"));
    EXPECT_TRUE(link->jobs().constFirst().result.startsWith(QStringLiteral("Агент остановлен до конца задачи")));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AgentProgramTest,
    ::testing::Values(
        ModeCase{"answer", {QStringLiteral("MODE=answer"), QStringLiteral("ANSWER=Нашёл 3 TODO")}, "done", "готово"},
        ModeCase{"long", {QStringLiteral("MODE=long"), QStringLiteral("LENGTH=5000")}, "done", "готово"},
        ModeCase{"cut", {QStringLiteral("MODE=long"), QStringLiteral("LENGTH=200000")}, "done", "готово"},
        ModeCase{"fail", {QStringLiteral("MODE=fail")}, "failed", "ошибка"},
        ModeCase{"hold", {QStringLiteral("MODE=hold")}, "running", "выполняется"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace dunmar::test
