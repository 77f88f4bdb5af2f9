#include "LinkFixture.h"

#include "computer/ComputerSheetModel.h"
#include "kit/CommandListener.h"
#include "kit/KeyedListModel.h"
#include "kit/SecretClipboard.h"
#include "platform/ReadAloud.h"
#include "support/ScriptedRecogniser.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace dunmar::test {
namespace {

using computer::ComputerJob;
using computer::ComputerSheetModel;

// A sheet over the test back end on loopback, with a listener a test drives.
class SheetLinkTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        recogniser = std::make_shared<ScriptedRecogniser>();
        listener = new CommandListener(recogniser);
        sheet = std::make_unique<ComputerSheetModel>(vault.get(), settings(), listener);
        listener->setParent(sheet.get());
        sheet->setCloud(cloud.get());
        sheet->setClipboard(&board);
    }

    int polls() const { return backend.count(QStringLiteral("agentStatus")); }

    // Shows the sheet and waits for its first poll to be read.
    void show()
    {
        const int before = polls();
        sheet->start();
        ASSERT_TRUE(waitFor([&] { return polls() == before + 1 && sheet->pollPending(); }));
    }

    // Lets the 3 s pass and waits for the poll they bring.
    void nextPoll()
    {
        const int before = polls();
        clock->advance(ComputerSheetModel::pollMs);
        ASSERT_TRUE(waitFor([&] { return polls() == before + 1 && sheet->pollPending(); }));
    }

    // The key the sheet shows, read back out of its command: printf 'format' 'key' 'secret'.
    QString keyInCommand() const
    {
        const QString command = sheet->connectCommandText();
        const qsizetype from = command.indexOf(QStringLiteral("' '")) + 3;
        return command.mid(from, command.indexOf(QStringLiteral("' '"), from) - from);
    }

    QString row(int index, const char *key) const
    {
        return sheet->jobs()->get(index).value(QString::fromLatin1(key)).toString();
    }

    std::shared_ptr<ScriptedRecogniser> recogniser;
    CommandListener *listener = nullptr;
    std::unique_ptr<ComputerSheetModel> sheet;
    SecretClipboard board;
};

TEST_F(SheetLinkTest, WithNoComputerTheSheetAsksForOneAndSleeps)
{
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Не подключён"));
    show();
    EXPECT_EQ(sheet->title(), QStringLiteral("Мой компьютер"));
    EXPECT_TRUE(sheet->statusShown());
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Не подключён"));
    EXPECT_FALSE(sheet->online());
    EXPECT_TRUE(sheet->guideShown());
    EXPECT_TRUE(sheet->composerShown());
    EXPECT_FALSE(sheet->examplesShown());
    EXPECT_FALSE(sheet->jobsCaptionShown());
    EXPECT_EQ(sheet->mascotMood(), QStringLiteral("sleepy"));
    EXPECT_TRUE(sheet->connectCommandText().isEmpty());

    // Polls come every 3 s on the clock while shown, and stop with the sheet.
    clock->advance(ComputerSheetModel::pollMs - 1);
    EXPECT_FALSE(waitFor([&] { return polls() == 2; }, 200));
    clock->advance(1);
    ASSERT_TRUE(waitFor([&] { return polls() == 2 && sheet->pollPending(); }));
    sheet->stop();
    clock->advance(10 * ComputerSheetModel::pollMs);
    EXPECT_FALSE(waitFor([&] { return polls() > 2; }, 300));
}

TEST_F(SheetLinkTest, TheComputerComesOnlineAtTheNextPollAndTheCardGoes)
{
    show();
    sheet->askForKey();
    ASSERT_TRUE(waitFor([&] { return !sheet->connectCommandText().isEmpty(); }));
    const QString key = keyInCommand();
    EXPECT_EQ(key, sheet->link()->freshKeyText());
    EXPECT_TRUE(sheet->connectCommandText().endsWith(QStringLiteral(" -- claude -p")));

    // Chips and the switch change the program part only; the key stays.
    const struct {
        const char *agent;
        bool edits;
        const char *tail;
    } cases[] = {
        {"codex", false, " -- codex exec"},
        {"codex", true, " -- codex exec --full-auto"},
        {"claude", true, " -- claude -p --permission-mode acceptEdits"},
        {"claude", false, " -- claude -p"},
    };
    for (const auto &c : cases) {
        sheet->setAgent(QString::fromUtf8(c.agent));
        sheet->setEdits(c.edits);
        EXPECT_TRUE(sheet->connectCommandText().endsWith(QString::fromUtf8(c.tail))) << c.agent << c.edits;
        EXPECT_EQ(keyInCommand(), key);
    }
    EXPECT_EQ(settings()->stringValue(ComputerSheetModel::agentKey), QStringLiteral("claude"));
    EXPECT_EQ(settings()->boolValue(ComputerSheetModel::editsKey), false);

    auto agent = agentFor(key);
    ASSERT_TRUE(agent);
    ASSERT_TRUE(agent->hello(sealingHost, {QStringLiteral("~/Projects/site")}));
    EXPECT_FALSE(sheet->online()); // not before the next poll
    nextPoll();
    EXPECT_TRUE(sheet->online());
    EXPECT_EQ(sheet->statusText(), QStringLiteral("На связи · mac-mini"));
    EXPECT_FALSE(sheet->guideShown());
    EXPECT_EQ(sheet->mascotMood(), QStringLiteral("happy"));
    EXPECT_TRUE(sheet->examplesShown());

    // The console's new-key sheet keeps the card while online, without composer.
    sheet->setRekey(true);
    EXPECT_TRUE(sheet->guideShown());
    EXPECT_FALSE(sheet->composerShown());
    sheet->setRekey(false);

    // Gone offline: the card is back and the mascot sleeps again.
    ASSERT_TRUE(agent->hello(sealingHost, {}, false));
    nextPoll();
    EXPECT_FALSE(sheet->online());
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Не на связи — запустите программу"));
    EXPECT_TRUE(sheet->guideShown());
    EXPECT_EQ(sheet->mascotMood(), QStringLiteral("sleepy"));
    EXPECT_FALSE(sheet->examplesShown());
}

// An agent killed without a word: 30 s on the sheet says the computer is
// offline, and that starting the agent again is enough, with its command.
TEST_F(SheetLinkTest, ASilentComputerIsOfflineAndTheCardSaysAStartIsEnough)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("~/Projects/site")});
    ASSERT_TRUE(agent);
    show();
    ASSERT_TRUE(sheet->online());
    const QString restart = QStringLiteral("command:node dunmar-agent.mjs -- claude -p");
    const auto hasRow = [&](const QString &id) {
        for (int i = 0; i < sheet->guide()->count(); ++i)
            if (sheet->guide()->get(i).value(QStringLiteral("id")).toString() == id)
                return true;
        return false;
    };
    clock->advance(31'000);
    nextPoll();
    EXPECT_FALSE(sheet->online());
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Не на связи — запустите программу"));
    EXPECT_TRUE(sheet->guideShown());
    ASSERT_TRUE(hasRow(restart));
    for (int i = 0; i < sheet->guide()->count(); ++i) {
        if (sheet->guide()->get(i).value(QStringLiteral("id")).toString() == restart)
            EXPECT_TRUE(sheet->guide()->get(i).value(QStringLiteral("note")).toString().contains(
                QStringLiteral("достаточно снова запустить агента")));
    }
    agent->work([](const StandInAgent::Task &) { return QString(); });
    nextPoll();
    EXPECT_TRUE(sheet->online());
}

TEST_F(SheetLinkTest, AWaitingOrRunningTaskIsStoppedFromTheSheet)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("~/Projects/site")});
    ASSERT_TRUE(agent);
    show();
    sheet->setTask(QStringLiteral("Долгая задача"));
    sheet->send();
    ASSERT_TRUE(waitFor([&] { return !sheet->sending(); }));
    ASSERT_EQ(sheet->jobs()->count(), 1);
    const QString id = row(0, "id");
    EXPECT_TRUE(sheet->jobs()->get(0).value(QStringLiteral("stoppable")).toBool());
    sheet->stopJob(id);
    ASSERT_TRUE(waitFor([&] { return row(0, "status") == QStringLiteral("cancel"); }));
    EXPECT_EQ(backend.count(QStringLiteral("agentCancel")), 1);
    EXPECT_EQ(lastBody(QStringLiteral("agentCancel")).value("id").toString(), id);
    EXPECT_TRUE(row(0, "line").startsWith(QStringLiteral("останавливается · ")));
    EXPECT_FALSE(sheet->jobs()->get(0).value(QStringLiteral("stoppable")).toBool());
    sheet->stopJob(id);
    sheet->stopJob(QStringLiteral("no-such-job"));
    nextPoll();
    EXPECT_EQ(backend.count(QStringLiteral("agentCancel")), 1);
}

TEST_F(SheetLinkTest, AnAddSheetHasNoStatusUntilItsKeyAndAsksForAnotherComputer)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    sheet->setAdding(true);
    show();
    ASSERT_TRUE(sheet->online());
    EXPECT_EQ(sheet->title(), QStringLiteral("Новый компьютер"));
    EXPECT_TRUE(sheet->intro().startsWith(QStringLiteral("Ещё один компьютер")));
    EXPECT_FALSE(sheet->statusShown());
    EXPECT_TRUE(sheet->guideShown());
    EXPECT_FALSE(sheet->composerShown());
    sheet->askForKey();
    ASSERT_TRUE(waitFor([&] { return !sheet->connectCommandText().isEmpty(); }));
    EXPECT_TRUE(sheet->statusShown());
    const QJsonObject asked = lastBody(QStringLiteral("agentKey"));
    EXPECT_EQ(asked.value("add").toBool(), true);
    EXPECT_FALSE(asked.contains("computer"));
}

TEST_F(SheetLinkTest, ASentTaskGoesThroughItsStatesToAnAnswerThatCanBeCopied)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("~/Projects/site")});
    ASSERT_TRUE(agent);
    show();
    ASSERT_TRUE(sheet->examplesShown());
    sheet->useExample(ComputerSheetModel::examples().at(1));
    EXPECT_EQ(sheet->task(), QStringLiteral("Найди все TODO в проекте и сгруппируй"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);

    sheet->setTask(QStringLiteral("  \n "));
    EXPECT_FALSE(sheet->sendShown());
    sheet->send();
    EXPECT_FALSE(sheet->sending());
    sheet->setTask(QStringLiteral("Найди TODO в проекте\n"));
    EXPECT_TRUE(sheet->sendShown());
    sheet->send();
    EXPECT_TRUE(sheet->sending());
    sheet->send(); // Return again while it runs
    ASSERT_TRUE(waitFor([&] { return !sheet->sending(); }));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 1);
    EXPECT_EQ(sheet->task(), QString());
    ASSERT_EQ(sheet->jobs()->count(), 1);
    EXPECT_EQ(row(0, "text"), QStringLiteral("Найди TODO в проекте"));
    EXPECT_EQ(row(0, "line"), QStringLiteral("ждёт компьютер · 9:00"));
    EXPECT_TRUE(sheet->jobsCaptionShown());
    EXPECT_FALSE(sheet->examplesShown());
    EXPECT_TRUE(lastBody(QStringLiteral("agentSend")).value("text").toString().startsWith(QStringLiteral("e2e:")));

    const QString id = row(0, "id");
    const auto tasks = agent->work([](const StandInAgent::Task &) { return QStringLiteral("TODO: 3 в src/app.js"); });
    ASSERT_EQ(tasks.size(), 1);
    nextPoll();
    ASSERT_EQ(sheet->jobs()->count(), 1);
    EXPECT_EQ(row(0, "id"), id);
    EXPECT_EQ(row(0, "status"), QStringLiteral("done"));
    EXPECT_TRUE(row(0, "line").startsWith(QStringLiteral("готово · ")));
    EXPECT_EQ(row(0, "result"), QStringLiteral("TODO: 3 в src/app.js"));
    EXPECT_TRUE(sheet->jobs()->get(0).value(QStringLiteral("actions")).toBool());

    sheet->toggleOpen(id);
    EXPECT_EQ(sheet->openJob(), id);
    sheet->toggleOpen(id);
    EXPECT_EQ(sheet->openJob(), QString());

    QSignalSpy notices(sheet.get(), &ComputerSheetModel::notice);
    sheet->copyResult(id);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("TODO: 3 в src/app.js"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(SecretClipboard::hintFormat));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("Ответ скопирован"));

    // A plain answer for a computer that seals is a warning, with nothing to copy or read.
    backend.agentHostile = TestBackend::AgentHostile::PlainResult;
    nextPoll();
    EXPECT_EQ(row(0, "result"), QStringLiteral("Ответ пришёл без шифрования — не от вашего компьютера"));
    EXPECT_FALSE(sheet->jobs()->get(0).value(QStringLiteral("actions")).toBool());
    QGuiApplication::clipboard()->setText(QStringLiteral("до"));
    sheet->copyResult(id);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("до"));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(SheetLinkTest, AFailedSendKeepsTheTextAndShowsWhy)
{
    show();
    sheet->setTask(QStringLiteral("Почини сборку"));
    sheet->send();
    ASSERT_TRUE(waitFor([&] { return !sheet->sending(); }));
    EXPECT_EQ(sheet->task(), QStringLiteral("Почини сборку"));
    EXPECT_EQ(sheet->error(), QStringLiteral("Сначала подключите компьютер"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
}

TEST_F(SheetLinkTest, TheSecretCommandIsCopiedAsASecretAndOthersPlain)
{
    show();
    sheet->askForKey();
    ASSERT_TRUE(waitFor([&] { return !sheet->connectCommandText().isEmpty(); }));
    QSignalSpy notices(sheet.get(), &ComputerSheetModel::notice);

    sheet->copyCommand(sheet->connectCommandText(), true);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), sheet->connectCommandText());
    EXPECT_EQ(data->data(SecretClipboard::hintFormat), QByteArray("secret"));
    EXPECT_TRUE(board.pending());

    sheet->copyCommand(QStringLiteral("cd ~/Projects"), false);
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("cd ~/Projects"));
    EXPECT_FALSE(data->hasFormat(SecretClipboard::hintFormat));
    ASSERT_EQ(notices.size(), 2);
    for (const auto &n : notices)
        EXPECT_EQ(n[1].toString(), QStringLiteral("Скопировано — вставьте в Терминал"));
}

TEST_F(SheetLinkTest, TheSavedCommandIsANewFileOnlyItsOwnerReads)
{
    show();
    sheet->askForKey();
    ASSERT_TRUE(waitFor([&] { return !sheet->connectCommandText().isEmpty(); }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("connect.sh"));
    ASSERT_TRUE(sheet->saveCommand(path));
    EXPECT_EQ(fileMode(path), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), sheet->connectCommandText().toUtf8() + '\n');

    // A second save under the same name leaves the first file as it was.
    sheet->setAgent(QStringLiteral("codex"));
    EXPECT_FALSE(sheet->saveCommand(path));
    EXPECT_TRUE(sheet->error().startsWith(QStringLiteral("Файл не сохранён: ")));
    file.seek(0);
    EXPECT_TRUE(file.readAll().trimmed().endsWith(" -- claude -p"));
}

TEST_F(SheetLinkTest, DictationLandsTrimmedAndClosingDropsIt)
{
    show();
    sheet->toggleListening();
    ASSERT_TRUE(waitFor([&] { return listener->listening(); }));
    EXPECT_EQ(sheet->fieldPrompt(), QStringLiteral("Говорите…"));
    recogniser->partial(recogniser->starts.constLast().token, QStringLiteral("  обнови зависимости "));
    sheet->setTask(QStringLiteral("x"));
    EXPECT_FALSE(sheet->sendShown()); // the stop button while listening, even with words
    sheet->toggleListening();
    EXPECT_FALSE(listener->listening());
    EXPECT_EQ(sheet->task(), QStringLiteral("обнови зависимости"));
    EXPECT_TRUE(sheet->sendShown());
    EXPECT_EQ(sheet->fieldPrompt(), QStringLiteral("Задача компьютеру"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);

    // Leaving the sheet mid-dictation stops the capture and drops its words.
    sheet->setTask({});
    sheet->toggleListening();
    ASSERT_TRUE(waitFor([&] { return listener->listening(); }));
    const quint64 token = recogniser->starts.constLast().token;
    const quint64 generation = listener->generation();
    recogniser->partial(token, QStringLiteral("не надо"));
    sheet->stop();
    EXPECT_FALSE(listener->listening());
    EXPECT_GT(listener->generation(), generation);
    ASSERT_FALSE(recogniser->stops.isEmpty());
    EXPECT_EQ(recogniser->stops.constLast(), (ScriptedRecogniser::Stop{token, true}));
    recogniser->finalResult(token, QStringLiteral("не надо"));
    EXPECT_EQ(sheet->task(), QString());
}

// What the sheet hands to speech.
class SaidEngine : public SpeechEngine
{
public:
    explicit SaidEngine(QStringList &said, int &stops) : m_said(said), m_stops(stops) {}
    bool say(const QString &text, bool) override
    {
        m_said << text;
        return true;
    }
    void stop() override { ++m_stops; }

private:
    QStringList &m_said;
    int &m_stops;
};

TEST_F(SheetLinkTest, AnAnswerIsReadAloudCutAndASecondPressStopsIt)
{
    QStringList said;
    int stops = 0;
    ReadAloud::setEngineFactory([&] { return std::make_unique<SaidEngine>(said, stops); });
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    show();
    for (const char *task : {"Первая", "Вторая"}) {
        sheet->setTask(QString::fromUtf8(task));
        sheet->send();
        ASSERT_TRUE(waitFor([&] { return !sheet->sending(); }));
    }
    // 5 000 characters: "0123456789" five hundred times.
    const QString answer = QStringLiteral("0123456789").repeated(500);
    agent->work([&](const StandInAgent::Task &) { return answer; });
    nextPoll();
    ASSERT_EQ(sheet->jobs()->count(), 2);
    const QString first = row(0, "id"), second = row(1, "id");

    sheet->readAloud(first);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], answer.left(4000));
    EXPECT_TRUE(sheet->speaking());
    // A press on another card while speaking only stops.
    sheet->readAloud(second);
    EXPECT_FALSE(sheet->speaking());
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(stops, 1);

    // Leaving the sheet stops it too.
    sheet->readAloud(second);
    EXPECT_TRUE(sheet->speaking());
    sheet->stop();
    EXPECT_FALSE(sheet->speaking());

    // A plain answer where a sealed one was due is never read.
    backend.agentHostile = TestBackend::AgentHostile::PlainResult;
    sheet->start();
    ASSERT_TRUE(waitFor([&] { return row(0, "result") == ComputerJob::unsealedText(); }));
    sheet->readAloud(first);
    EXPECT_EQ(said.size(), 2);
    EXPECT_FALSE(sheet->speaking());
    ReadAloud::setEngineFactory({});
}

} // namespace
} // namespace dunmar::test
