#include "../computer/LinkFixture.h"

#include "developer/ConsoleModel.h"
#include "kit/CommandListener.h"
#include "platform/ReadAloud.h"
#include "support/ScriptedRecogniser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace dunmar::test {
namespace {

using developer::ConsoleModel;
using Fault = TestBackend::AgentFault;

class ConsoleModelTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        recogniser = std::make_shared<ScriptedRecogniser>();
        console = std::make_unique<ConsoleModel>(vault.get(), settings(), recogniser);
        console->setCloud(cloud.get());
    }

    // Shows the page and waits for the first poll to land in the cards.
    void show(int computers)
    {
        console->setShown(true);
        ASSERT_TRUE(waitFor([&] { return console->computers().size() == computers && !console->state()->link()->jobs().size() == !rows(); }));
    }
    // One status read of the fixture's own link, in still virtual time.
    void readStatus() { settleWith(link->refresh(*cloud), [] {}); }
    int rows() const { return console->jobs()->count(); }
    QVariantMap row(int at) const { return console->jobs()->get(at); }
    // The next poll, 2.5 s on, has reached the cards.
    bool nextPoll(const std::function<bool()> &until)
    {
        const int polls = backend.count(QStringLiteral("agentStatus"));
        clock->advance(ConsoleModel::pollMs);
        return waitFor([&] { return backend.count(QStringLiteral("agentStatus")) > polls && until(); });
    }

    std::shared_ptr<ScriptedRecogniser> recogniser;
    std::unique_ptr<ConsoleModel> console;
};

TEST_F(ConsoleModelTest, ThePagePollsEveryTwoAndAHalfSecondsOnlyWhileShown)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("~/Projects/site")});
    ASSERT_TRUE(agent);
    const int before = backend.count(QStringLiteral("agentStatus"));
    clock->advance(10'000);
    readStatus();
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), before + 1); // not shown: no poll of its own

    show(1);
    const int first = backend.count(QStringLiteral("agentStatus"));
    EXPECT_EQ(first, before + 2);
    EXPECT_EQ(console->presence(), QStringLiteral("На связи"));
    EXPECT_EQ(console->computerName(), QStringLiteral("mac-mini"));
    clock->advance(ConsoleModel::pollMs - 1);
    readStatus();
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), first + 1);
    ASSERT_TRUE(nextPoll([] { return true; }));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), first + 2);

    console->setShown(false);
    clock->advance(4 * ConsoleModel::pollMs);
    readStatus();
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), first + 3);
}

TEST_F(ConsoleModelTest, TwoComputersAreChosenRenamedSealedRekeyedAndRemoved)
{
    auto mini = connectComputer(sealingHost, {QStringLiteral("~/Projects/site")});
    ASSERT_TRUE(mini);
    const QString miniId = link->computers().constFirst().id;
    auto laptop = connectComputer(QStringLiteral("laptop.local|x64|node 18|e2e"), {QStringLiteral("/srv")}, true);
    ASSERT_TRUE(laptop);
    show(2);
    EXPECT_TRUE(console->multi());
    EXPECT_EQ(console->computerName(), QStringLiteral("laptop")); // the newest key chose it
    EXPECT_EQ(console->folders(), QStringList{QStringLiteral("/srv")});

    console->chooseComputer(miniId);
    EXPECT_EQ(settings()->stringValue(QStringLiteral("devComputer")), miniId);
    EXPECT_EQ(console->computerName(), QStringLiteral("mac-mini"));
    EXPECT_EQ(console->folders(), QStringList{QStringLiteral("~/Projects/site")});
    console->chooseComputer(QStringLiteral("pc-none"));
    EXPECT_EQ(settings()->stringValue(QStringLiteral("devComputer")), miniId);

    console->startRename();
    EXPECT_TRUE(console->state()->renaming());
    console->state()->setNewName(QStringLiteral("Ноутбук"));
    console->commitRename();
    EXPECT_FALSE(console->state()->renaming());
    ASSERT_TRUE(waitFor([&] { return console->computerName() == QStringLiteral("Ноутбук"); }));
    EXPECT_EQ(console->rekeyText(), QStringLiteral("Новый ключ для «Ноутбук» (прежний перестанет работать)"));

    // 70 characters go as 60, sealed.
    const QString seventy = QString(QStringLiteral("Рабочий")).repeated(10);
    console->startRename();
    EXPECT_EQ(console->state()->newName(), QStringLiteral("Ноутбук"));
    console->state()->setNewName(seventy);
    console->commitRename();
    ASSERT_TRUE(waitFor([&] { return console->computerName() == seventy.left(60); }));
    const QString sent = lastBody(QStringLiteral("agentRename")).value("name").toString();
    EXPECT_TRUE(sent.startsWith(QStringLiteral("e2e:")));
    EXPECT_EQ(vault->openText(sent), seventy.left(60));
    EXPECT_EQ(lastBody(QStringLiteral("agentRename")).value("computer").toString(), miniId);

    console->openRekey();
    EXPECT_TRUE(console->sheetOpen());
    EXPECT_TRUE(console->sheetRekeys());
    EXPECT_FALSE(console->sheetAdds());
    console->openAdd();
    EXPECT_TRUE(console->sheetAdds());
    EXPECT_FALSE(console->sheetRekeys());
    console->closeSheet();
    EXPECT_FALSE(console->sheetOpen());

    console->chooseFolder(QStringLiteral("~/Projects/site"));
    console->askRemove();
    EXPECT_TRUE(console->state()->confirmRemove());
    console->cancelRemove();
    EXPECT_EQ(backend.count(QStringLiteral("agentRemove")), 0);
    console->askRemove();
    console->confirmRemove();
    ASSERT_TRUE(waitFor([&] { return console->computers().size() == 1; }));
    EXPECT_EQ(lastBody(QStringLiteral("agentRemove")).value("computer").toString(), miniId);
    EXPECT_EQ(console->computerName(), QStringLiteral("laptop"));
    EXPECT_EQ(console->state()->folderMap(), QStringLiteral("{}"));
}

TEST_F(ConsoleModelTest, ATaskGoesSealedIntoTheChosenFolderAndItsCardFollowsTheJob)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("~/Projects/site"), QStringLiteral("~/Projects/api")});
    ASSERT_TRUE(agent);
    show(1);
    EXPECT_EQ(console->folder(), QString());
    console->chooseFolder(QStringLiteral("~/Projects/site"));
    EXPECT_EQ(console->folder(), QStringLiteral("~/Projects/site"));
    console->chooseFolder(QStringLiteral("/etc"));
    EXPECT_EQ(console->folder(), QStringLiteral("~/Projects/site"));

    console->state()->setTask(QStringLiteral(" \n "));
    EXPECT_FALSE(console->canSend());
    console->send();
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);

    console->state()->setTask(QStringLiteral("  Найди TODO в проекте\n"));
    EXPECT_TRUE(console->canSend());
    console->send();
    EXPECT_TRUE(console->state()->sending());
    ASSERT_TRUE(waitFor([&] { return !console->state()->sending() && rows() == 1; }));
    EXPECT_EQ(console->state()->task(), QString());
    EXPECT_TRUE(row(0).value("line").toString().startsWith(QStringLiteral("ждёт компьютер · ")));
    EXPECT_TRUE(row(0).value("stoppable").toBool());
    EXPECT_TRUE(lastBody(QStringLiteral("agentSend")).value("text").toString().startsWith(QStringLiteral("e2e:")));

    const auto tasks = agent->work([](const StandInAgent::Task &) { return QStringLiteral("Три TODO в src/"); });
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].envelope.value("text").toString(), QStringLiteral("Найди TODO в проекте"));
    EXPECT_EQ(tasks[0].envelope.value("dir").toString(), QStringLiteral("~/Projects/site"));

    QSignalSpy changed(console->jobs(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(console->jobs(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(nextPoll([&] { return row(0).value("kind") == QStringLiteral("done"); }));
    EXPECT_EQ(changed.size(), 1); // the card changed in place
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(row(0).value("result").toString(), QStringLiteral("Три TODO в src/"));
    EXPECT_FALSE(row(0).value("stoppable").toBool());
    const QString id = row(0).value("id").toString();
    EXPECT_EQ(console->copyLabel(id), QStringLiteral("Копировать"));
    console->copyAnswer(id);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Три TODO в src/"));
    EXPECT_EQ(console->copyLabel(id), QStringLiteral("Скопировано"));
    clock->advance(ConsoleModel::copiedMs);
    EXPECT_EQ(console->copyLabel(id), QStringLiteral("Копировать"));

    // A second task is stopped while it waits; a third fails.
    console->state()->setTask(QStringLiteral("Обнови зависимости"));
    console->send();
    ASSERT_TRUE(waitFor([&] { return rows() == 2; }));
    const QString second = row(0).value("id").toString();
    console->stop(id); // done: nothing to stop
    EXPECT_EQ(backend.count(QStringLiteral("agentCancel")), 0);
    console->stop(second);
    ASSERT_TRUE(waitFor([&] { return row(0).value("line").toString().startsWith(QStringLiteral("останавливается")); }));
    EXPECT_EQ(lastBody(QStringLiteral("agentCancel")).value("id").toString(), second);

    backend.agents[account].jobs[0].insert(QStringLiteral("status"), QStringLiteral("failed"));
    ASSERT_TRUE(nextPoll([&] { return row(0).value("kind") == QStringLiteral("failed"); }));
    EXPECT_TRUE(row(0).value("line").toString().startsWith(QStringLiteral("ошибка · ")));
}

TEST_F(ConsoleModelTest, ARefusedSendKeepsTheTaskAndSaysWhy)
{
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    show(1);
    backend.agentFaults[QStringLiteral("agentSend")].push_back(Fault::Conflict);
    console->state()->setTask(QStringLiteral("Запусти тесты"));
    console->send();
    ASSERT_TRUE(waitFor([&] { return !console->state()->sending(); }));
    EXPECT_EQ(console->error(), QStringLiteral("Сначала подключите компьютер"));
    EXPECT_EQ(console->state()->task(), QStringLiteral("Запусти тесты"));
    EXPECT_EQ(rows(), 0);
}

TEST_F(ConsoleModelTest, TenThousandJobsLandInTheCardsOnceAndStayInPlace)
{
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    backend.agentHostile = TestBackend::AgentHostile::ManyJobs;
    QSignalSpy inserted(console->jobs(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(console->jobs(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(console->jobs(), &QAbstractItemModel::modelReset);
    console->setShown(true);
    ASSERT_TRUE(waitFor([&] { return rows() == 10'000; }, 60'000));
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(row(0).value("id").toString(), QStringLiteral("many-0"));
    // The next reply differs in time only: the same cards, in place.
    ASSERT_TRUE(nextPoll([&] { return true; }));
    readStatus();
    EXPECT_EQ(rows(), 10'000);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(reset.size(), 0);
}

TEST_F(ConsoleModelTest, DictationFillsTheFieldTrimmedAndUnsentAndHidingDropsIt)
{
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    show(1);
    console->toggleListening();
    ASSERT_TRUE(waitFor([&] { return console->listening(); }));
    const quint64 token = recogniser->starts.constLast().token;
    recogniser->partial(token, QStringLiteral("  обнови зависимости  "));
    console->toggleListening();
    ASSERT_TRUE(waitFor([&] { return !console->listening(); }));
    EXPECT_EQ(console->state()->task(), QStringLiteral("обнови зависимости"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);

    console->state()->setTask({});
    console->toggleListening();
    ASSERT_TRUE(waitFor([&] { return console->listening(); }));
    recogniser->partial(recogniser->starts.constLast().token, QStringLiteral("запусти"));
    console->setShown(false);
    EXPECT_FALSE(console->listening());
    recogniser->finalResult(recogniser->starts.constLast().token, QStringLiteral("запусти тесты"));
    EXPECT_EQ(console->state()->task(), QString());
}

TEST_F(ConsoleModelTest, OwnQuickCommandsAreKeptAfterTheBuiltInOnes)
{
    console->startQuick();
    EXPECT_TRUE(console->state()->addingQuick());
    console->state()->setNewQuick(QStringLiteral("  Запусти линтер "));
    console->commitQuick();
    console->startQuick();
    console->state()->setNewQuick(QStringLiteral("Запусти линтер"));
    console->commitQuick();
    console->startQuick();
    console->state()->setNewQuick(QStringLiteral("   "));
    console->commitQuick();
    EXPECT_FALSE(console->state()->addingQuick());
    EXPECT_EQ(console->ownQuick(), QStringList{QStringLiteral("Запусти линтер")});
    EXPECT_EQ(console->quick().size(), 5);
    EXPECT_EQ(console->quick().constLast(), QStringLiteral("Запусти линтер"));
    EXPECT_EQ(settings()->stringValue(QStringLiteral("devQuickOwn")), QStringLiteral(R"(["Запусти линтер"])"));
    console->fill(console->quick().constFirst());
    EXPECT_EQ(console->state()->task(), QStringLiteral("Запусти тесты и расскажи, что упало"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
    console->removeQuick(QStringLiteral("Запусти линтер"));
    EXPECT_EQ(console->ownQuick(), QStringList());
}

// Records what reading aloud hands over; speaks until stopped.
struct RecordingEngine final : SpeechEngine {
    QStringList *said;
    int *stops;
    bool say(const QString &text, bool) override
    {
        said->append(text);
        return true;
    }
    void stop() override { ++*stops; }
};

TEST_F(ConsoleModelTest, AnOpenedSealedAnswerIsReadAloudAndASecondClickOrHidingStopsIt)
{
    QStringList said;
    int stops = 0;
    ReadAloud::setEngineFactory([&] {
        auto engine = std::make_unique<RecordingEngine>();
        engine->said = &said;
        engine->stops = &stops;
        return engine;
    });
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    show(1);
    for (const char *task : {"Первая", "Вторая"}) {
        console->state()->setTask(QString::fromUtf8(task));
        console->send();
        ASSERT_TRUE(waitFor([&] { return !console->state()->sending(); }));
    }
    agent->work([](const StandInAgent::Task &t) { return QStringLiteral("Ответ: ") + t.envelope.value("text").toString(); });
    ASSERT_TRUE(nextPoll([&] { return rows() == 2 && row(0).value("kind") == QStringLiteral("done")
                                      && row(1).value("kind") == QStringLiteral("done"); }));
    const QString second = row(0).value("id").toString(), first = row(1).value("id").toString();

    console->readAloud(first);
    EXPECT_TRUE(console->speaking());
    EXPECT_EQ(said, QStringList{QStringLiteral("Ответ: Первая")});
    console->readAloud(second); // a stop, on any card
    EXPECT_FALSE(console->speaking());
    EXPECT_EQ(said.size(), 1);
    console->readAloud(second);
    EXPECT_EQ(said.constLast(), QStringLiteral("Ответ: Вторая"));
    const int before = stops;
    console->setShown(false);
    EXPECT_FALSE(console->speaking());
    EXPECT_GT(stops, before);

    // A plain answer from this sealing computer is the warning: never read.
    console->setShown(true);
    backend.agentHostile = TestBackend::AgentHostile::PlainResult;
    ASSERT_TRUE(nextPoll([&] { return row(0).value("unsealed").toBool(); }));
    console->readAloud(row(0).value("id").toString());
    EXPECT_FALSE(console->speaking());
    EXPECT_EQ(said.size(), 2);
    ReadAloud::setEngineFactory({});
}

} // namespace
} // namespace dunmar::test
