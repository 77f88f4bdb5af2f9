#include "app/AppIntents.h"
#include "app/ApplicationBus.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QMap>

#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// Hooks that play the voice flow and record what the intents did.
class AppIntentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IntentHooks::reset();
        IntentHooks::isAppActive = [this] { return active; };
        IntentHooks::log = [this](const QString &line) { lines << line; };
        IntentHooks::start = [this](VoiceKind kind) -> QCoro::Task<bool> {
            starts << kind;
            co_return startAnswers.isEmpty() ? false : startAnswers.takeFirst();
        };
        IntentHooks::control = [this](IntentCommand c) -> QCoro::Task<> {
            commands << c;
            co_return;
        };
        intents.continueInForeground = [this] {
            ++foregroundRequests;
            return foregroundWorks;
        };
    }
    void TearDown() override { IntentHooks::reset(); }

    AppIntents intents;
    bool active = false;
    bool foregroundWorks = true;
    int foregroundRequests = 0;
    QList<bool> startAnswers;
    QStringList lines;
    QList<VoiceKind> starts;
    QList<IntentCommand> commands;
};

} // namespace

TEST_F(AppIntentsTest, AStartInTheBackgroundThatTakesReturnsAtOnce)
{
    startAnswers = {true};
    const IntentResult r = QCoro::waitFor(intents.perform("start-meeting"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(lines, QStringList({"команда meeting: приложение в фоне", "команда meeting: запись идёт"}));
    EXPECT_EQ(starts, QList<VoiceKind>({VoiceKind::Meeting}));
    EXPECT_EQ(foregroundRequests, 0);
}

TEST_F(AppIntentsTest, AFailedStartOnScreenIsOnlyLogged)
{
    active = true;
    const IntentResult r = QCoro::waitFor(intents.perform("start-note"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(lines, QStringList({"команда note: приложение на экране", "команда note: запись не началась"}));
    EXPECT_EQ(foregroundRequests, 0);
}

TEST_F(AppIntentsTest, AFailedStartInTheBackgroundAsksForTheForegroundAndTriesOnce)
{
    const IntentResult r = QCoro::waitFor(intents.perform("start-note"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(foregroundRequests, 1);
    EXPECT_EQ(starts.size(), 2);
    EXPECT_EQ(lines.size(), 2) << "the second try logs nothing";

    foregroundWorks = false;
    lines.clear();
    EXPECT_FALSE(QCoro::waitFor(intents.perform("start-note")).ok);
}

TEST_F(AppIntentsTest, WithoutHooksAStartLogsNothingAndNeedsTheForeground)
{
    IntentHooks::reset();
    EXPECT_TRUE(QCoro::waitFor(intents.perform("start-meeting")).ok);
    EXPECT_EQ(foregroundRequests, 1);
    EXPECT_TRUE(QCoro::waitFor(intents.perform("stop-recording")).ok);
}

TEST_F(AppIntentsTest, ControlIntentsHandTheirCommandOver)
{
    for (const char *action : {"stop-recording", "pause-recording", "pause-recording", "mark"})
        EXPECT_TRUE(QCoro::waitFor(intents.perform(action)).ok);
    EXPECT_EQ(commands, QList<IntentCommand>({IntentCommand::Stop, IntentCommand::Pause, IntentCommand::Pause,
                                              IntentCommand::Mark}));
    EXPECT_EQ(foregroundRequests, 0);
    EXPECT_FALSE(QCoro::waitFor(intents.perform("format-disk")).ok);
}

TEST(LaunchRequest, CommandLines)
{
    struct Case {
        QStringList args;
        QString action;
        QStringList urls;
        QString error;
        QStringList keys;
    } cases[] = {
        {{"dunmar"}, "", {}, "", {}},
        {{"dunmar", "--start-note"}, "start-note", {}, "", {"shortcut"}},
        {{"dunmar", "dunmar://tasks"}, "", {"dunmar://tasks"}, "", {"url"}},
        {{"dunmar", "call.m4a"}, "", {"file:///home/u/call.m4a"}, "", {"url"}},
        {{"dunmar", "--mark", "/tmp/a b.wav"}, "mark", {"file:///tmp/a b.wav"}, "", {"shortcut", "url"}},
        {{"dunmar", "--wipe"}, "", {}, "--wipe", {}},
        {{"dunmar", "--mark", "--stop-recording"}, "mark", {}, "--stop-recording", {"shortcut"}},
        {{"dunmar", "--summon-helper"}, "summon-helper", {}, "", {"shortcut"}},
        {{"dunmar", "--summon-helper", "--mark"}, "summon-helper", {}, "--mark", {"shortcut"}},
        {{"dunmar", "--summon"}, "", {}, "--summon", {}},
        {{"dunmar", "--start-talking"}, "start-talking", {}, "", {"shortcut"}},
        {{"dunmar", "--stop-talking"}, "stop-talking", {}, "", {"shortcut"}},
        {{"dunmar", "--start-talking", "--stop-talking"}, "start-talking", {}, "--stop-talking", {"shortcut"}},
        {{"dunmar", "--talk"}, "", {}, "--talk", {}},
    };
    for (const Case &c : cases) {
        const LaunchRequest r = LaunchRequest::parse(c.args, "/home/u");
        QStringList urls;
        for (const QUrl &u : r.urls)
            urls << u.toString();
        EXPECT_EQ(r.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(urls, c.urls) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.error, c.error) << c.args.join(' ').toStdString();
        if (c.error.isEmpty()) {
            EXPECT_EQ(r.optionKeys(), c.keys) << c.args.join(' ').toStdString();
        }
    }
}

TEST(LaunchRequest, OnlyTheProgramsSchemesOpen)
{
    for (const char *ok : {"dunmar://tasks", "https://example.org/m/ABC", "file:///tmp/a.m4a"})
        EXPECT_TRUE(ApplicationBus::mayOpen(QUrl(ok))) << ok;
    for (const char *no : {"javascript:alert(1)", "ftp://example.org/x", "tel:123", ""})
        EXPECT_FALSE(ApplicationBus::mayOpen(QUrl(no))) << no;
}

// The groups and keys of a desktop entry file.
QMap<QString, QMap<QString, QString>> readDesktopEntry(const QString &path)
{
    QMap<QString, QMap<QString, QString>> groups;
    QString group;
    for (const QByteArray &raw : test::readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            group = line.mid(1, line.size() - 2);
        else if (line.contains('=') && !line.startsWith('#'))
            groups[group][line.section('=', 0, 0)] = line.section('=', 1);
    }
    return groups;
}

TEST(DesktopEntry, OffersTheTwoShortcutsAndHandlesTheScheme)
{
    const auto entry = readDesktopEntry(QStringLiteral(DUNMAR_DESKTOP_FILE));
    const auto main = entry.value("Desktop Entry");
    EXPECT_EQ(main.value("Actions"), "start-meeting;start-note;summon-helper;");
    EXPECT_TRUE(main.value("MimeType").split(';').contains("x-scheme-handler/dunmar"));
    EXPECT_EQ(main.value("Exec"), "dunmar %U");
    for (const QString action : {"start-meeting", "start-note"}) {
        EXPECT_TRUE(AppIntents::isKnown(action));
        EXPECT_EQ(entry.value("Desktop Action " + action).value("Exec"), "dunmar --" + action);
    }
    // The helper's action is the bus's own, not an intent; its option reaches the bus.
    EXPECT_EQ(entry.value("Desktop Action summon-helper").value("Exec"), "dunmar --summon-helper");
    EXPECT_EQ(entry.value("Desktop Action summon-helper").value("Name[ru]"), "Позвать помощника");
    EXPECT_FALSE(AppIntents::isKnown("summon-helper"));
    EXPECT_EQ(LaunchRequest::parse({"dunmar", "--summon-helper"}, "/").action, ApplicationBus::summonAction);
}
