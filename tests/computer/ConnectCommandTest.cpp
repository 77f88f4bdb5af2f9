#include "computer/ConnectCommand.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace dunmar::computer {
namespace {

const QString commandKey = QStringLiteral("AbCd.Ef_Gh-12345");
const QByteArray zeros(32, '\0');

// The fixed head and middle of every command, with the secret in place.
QString head(const QString &secret)
{
    return QStringLiteral(" (umask 077; rm -f ~/.dunmar-agent; set -C; printf 'KEY=%s\\nSECRET=%s\\n' "
                          "'AbCd.Ef_Gh-12345' '") + secret
           + QStringLiteral("' > ~/.dunmar-agent) && curl -fsSL https://dunmar.app/agent.mjs -o dunmar-agent.mjs && echo \"")
           + agentScriptDigest()
           + QStringLiteral("  dunmar-agent.mjs\" | (if command -v shasum >/dev/null; then shasum -a 256 -c -; else "
                            "sha256sum -c -; fi) && node dunmar-agent.mjs");
}

TEST(ConnectCommandTest, TheScriptDigestIsSixtyFourLowerHexCharacters)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(agentScriptDigest()).hasMatch());
    EXPECT_EQ(agentScriptUrl(), QStringLiteral("https://dunmar.app/agent.mjs"));
}

// The build fixes the digest of the tree's agent script, so the command's
// check passes for the script of the same release; a digest given to the
// build names a script published elsewhere.
TEST(ConnectCommandTest, TheDigestIsThatOfTheTreesScriptUnlessOneIsGiven)
{
    const QString given = QStringLiteral(DUNMAR_AGENT_SHA256_GIVEN);
    if (!given.isEmpty() && !QRegularExpression(QStringLiteral("^0+$")).match(given).hasMatch()) {
        EXPECT_EQ(agentScriptDigest(), given);
        return;
    }
    QFile script(QStringLiteral(DUNMAR_AGENT_SCRIPT));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray digest = QCryptographicHash::hash(script.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(agentScriptDigest(), QString::fromLatin1(digest));
}

TEST(ConnectCommandTest, TheProgramPartFollowsTheAgentAndTheEditsFlag)
{
    const QString a43(43, QLatin1Char('A'));
    const struct {
        const char *agent;
        bool edits;
        const char *own;
        const char *program;
    } cases[] = {
        {"claude", false, "", " -- claude -p"},
        {"claude", true, "", " -- claude -p --permission-mode acceptEdits"},
        {"something", true, "x", " -- claude -p --permission-mode acceptEdits"},
        {"", false, "", " -- claude -p"},
        {"codex", false, "", " -- codex exec"},
        {"codex", true, "", " -- codex exec --full-auto"},
        {"custom", false, "  aider --yes \n", " -- aider --yes"},
        {"custom", true, "my-agent", " -- my-agent"},
        {"custom", true, "", ""},
        {"custom", false, " \t\n ", ""},
    };
    for (const auto &c : cases) {
        const auto command = connectCommand(commandKey, c.edits, QString::fromUtf8(c.agent), QString::fromUtf8(c.own), zeros);
        ASSERT_TRUE(command) << c.agent;
        EXPECT_EQ(*command, head(a43) + QString::fromUtf8(c.program)) << c.agent << c.edits;
    }
}

TEST(ConnectCommandTest, TheSecretIsTheAgentKeyInBase64UrlOrEmpty)
{
    // 32 bytes of 0xff: forty "_" for thirty bytes, then 0xffff as "__8".
    const QByteArray ones(32, '\xff');
    EXPECT_EQ(agentSecret(ones), QString(42, QLatin1Char('_')) + QLatin1Char('8'));
    EXPECT_EQ(*connectCommand(commandKey, false, QStringLiteral("claude"), {}, ones),
              head(QString(42, QLatin1Char('_')) + QLatin1Char('8')) + QStringLiteral(" -- claude -p"));
    EXPECT_EQ(*connectCommand(commandKey, false, QStringLiteral("codex"), {}, std::nullopt),
              head(QString()) + QStringLiteral(" -- codex exec"));
}

TEST(ConnectCommandTest, OnlyAPlainKeyGoesIntoTheCommand)
{
    const struct {
        QString key;
        bool usable;
    } cases[] = {
        {QString(16, QLatin1Char('a')), true},
        {QString(15, QLatin1Char('a')), false},
        {QString(256, QLatin1Char('Z')), true},
        {QString(257, QLatin1Char('Z')), false},
        {QStringLiteral("abcdefgh-_.01239XYZ"), true},
        {QStringLiteral("abcdefgh'; rm -rf ~; '"), false},
        {QStringLiteral("abcdefghijklmnop "), false},
        {QStringLiteral("abcdefgh$(reboot)ijkl"), false},
        {QStringLiteral("abcdefghijklmnop\n"), false},
        {QStringLiteral("abcdefghijklmnoп"), false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(usableKey(c.key), c.usable) << c.key.toStdString();
        EXPECT_EQ(connectCommand(c.key, false, QStringLiteral("claude"), {}, zeros).has_value(), c.usable)
            << c.key.toStdString();
    }
    EXPECT_EQ(badKeyText(), QStringLiteral("Ключ не подошёл — запросите новый"));
}

// The key file part of the command, run by sh in a home that already holds
// what an earlier run or the user left at ~/.dunmar-agent.
TEST(ConnectCommandTest, TheKeyFileIsTheOwnersAloneWhateverWasThere)
{
    const auto command = connectCommand(commandKey, false, QStringLiteral("claude"), {}, zeros);
    ASSERT_TRUE(command);
    const QString keyPart = command->split(QStringLiteral(" && ")).constFirst();
    const QByteArray expected = "KEY=AbCd.Ef_Gh-12345\nSECRET=" + agentSecret(zeros).toLatin1() + "\n";
    enum class Before { None, Open, GroupWritable, Link };
    const struct {
        const char *name;
        Before before;
    } cases[] = {{"none", Before::None}, {"0644", Before::Open}, {"0660", Before::GroupWritable},
                 {"a link", Before::Link}};
    int checked = 0;
    for (const auto &c : cases) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString file = home.path() + QStringLiteral("/.dunmar-agent");
        const QString elsewhere = home.path() + QStringLiteral("/elsewhere");
        QFile old(c.before == Before::Link ? elsewhere : file);
        if (c.before != Before::None) {
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("KEY=old\nSECRET=\n");
            old.close();
            const auto mode = c.before == Before::GroupWritable ? 0660 : 0644;
            ASSERT_EQ(::chmod(QFile::encodeName(old.fileName()).constData(), mode), 0);
            if (c.before == Before::Link)
                ASSERT_TRUE(QFile::link(elsewhere, file));
        }
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), keyPart});
        ASSERT_TRUE(shell.waitForFinished(20'000)) << c.name;
        EXPECT_EQ(shell.exitCode(), 0) << c.name << shell.readAllStandardError().toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), expected) << c.name;
        if (c.before == Before::Link) {
            QFile target(elsewhere);
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), QByteArray("KEY=old\nSECRET=\n"));
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST(ConnectCommandTest, TheHintSaysWhetherToStartOrRestart)
{
    const QString restart = QStringLiteral("Перезапустите команду подключения — без ключа задачи не отправляются");
    const QString start = QStringLiteral("Запустите на компьютере команду подключения — до этого задачи не отправляются");
    const struct {
        const char *host;
        bool online;
        const QString &hint;
    } cases[] = {
        {"", false, start},
        {"", true, restart},
        {"mac.local", false, restart},
        {"|||", false, restart},
    };
    for (const auto &c : cases) {
        Computer computer;
        computer.host = QString::fromUtf8(c.host);
        computer.online = c.online;
        EXPECT_EQ(connectHint(computer), c.hint) << c.host << c.online;
    }
}

} // namespace
} // namespace dunmar::computer
