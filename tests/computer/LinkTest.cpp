#include "LinkFixture.h"

#include "computer/TaskEnvelope.h"
#include "platform/Graphemes.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace dunmar::test {
namespace {

using computer::ComputerJob;
using computer::ComputerLink;
using Fault = TestBackend::AgentFault;

class LinkTest : public LinkFixture
{
};

TEST_F(LinkTest, ATaskTravelsSealedToTheAgentAndItsAnswerComesBack)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("/Users/me/app")});
    ASSERT_TRUE(agent);
    EXPECT_EQ(fileMode(keyFile), 0600);
    ASSERT_EQ(link->computers().size(), 1);
    const auto pc = link->computers().constFirst();
    EXPECT_TRUE(pc.online);
    EXPECT_TRUE(pc.seals());
    EXPECT_TRUE(pc.seen);
    EXPECT_EQ(pc.displayName(), QStringLiteral("mac-mini"));
    EXPECT_EQ(pc.folders, QStringList{QStringLiteral("/Users/me/app")});
    EXPECT_TRUE(link->multi());
    EXPECT_EQ(link->script(), QStringLiteral("agent-2"));
    EXPECT_EQ(settings()->stringValue(ComputerLink::computerKey), pc.id);
    EXPECT_EQ(settings()->boolValue(ComputerLink::pairedKey), true);
    EXPECT_TRUE(link->selectedSealed());

    const QString task = QStringLiteral("Почини \"тесты\" в src/app");
    // Sealed as the send starts: the clock moves on while the reply is awaited.
    const QString at = QString::number(clock->now().toSecsSinceEpoch() * 1000);
    ASSERT_TRUE(settle(link->send(task, *cloud, QStringLiteral("/Users/me/app"), std::nullopt)));
    ASSERT_EQ(link->jobs().size(), 1);
    EXPECT_EQ(link->jobs()[0].text, task);
    EXPECT_EQ(link->jobs()[0].dir, QStringLiteral("/Users/me/app"));
    EXPECT_EQ(link->jobs()[0].status, QStringLiteral("queued"));
    EXPECT_EQ(link->jobs()[0].statusText(), QStringLiteral("ждёт компьютер"));
    const QJsonObject sent = lastBody(QStringLiteral("agentSend"));
    EXPECT_EQ(sent.value("computer").toString(), pc.id);
    EXPECT_TRUE(sent.value("text").toString().startsWith(QStringLiteral("e2e:")));
    EXPECT_FALSE(backend.last(QStringLiteral("agentSend"))->body.contains("тесты"));

    const auto tasks = agent->work([](const StandInAgent::Task &t) {
        return QStringLiteral("Готово: ") + t.envelope.value("text").toString();
    });
    ASSERT_EQ(tasks.size(), 1);
    const QRegularExpression form(QStringLiteral(
        R"(^\{"text":"Почини \\"тесты\\" в src\\/app","dir":"\\/Users\\/me\\/app","n":"[0-9A-F-]{36}","at":)") + at
        + QStringLiteral(R"(,"computer":")") + QRegularExpression::escape(pc.id) + QStringLiteral(R"("\}$)"));
    EXPECT_TRUE(form.match(tasks[0].plain).hasMatch()) << tasks[0].plain.toStdString();
    // The computer it is for: the agent refuses it on any other.
    EXPECT_EQ(tasks[0].envelope.keys().size(), 5);

    settle(link->refresh(*cloud));
    ASSERT_EQ(link->jobs().size(), 1);
    EXPECT_EQ(link->jobs()[0].status, QStringLiteral("done"));
    EXPECT_EQ(link->jobs()[0].result, QStringLiteral("Готово: ") + task);
    EXPECT_FALSE(link->jobs()[0].unsealed);
}

TEST_F(LinkTest, APollThatFindsNothingNewAnnouncesNothing)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    QSignalSpy computers(link.get(), &ComputerLink::computersChanged);
    QSignalSpy jobs(link.get(), &ComputerLink::jobsChanged);
    QSignalSpy script(link.get(), &ComputerLink::scriptChanged);
    QSignalSpy multi(link.get(), &ComputerLink::multiChanged);
    settle(link->refresh(*cloud));
    settle(link->refresh(*cloud));
    EXPECT_EQ(computers.size() + jobs.size() + script.size() + multi.size(), 0);

    // A failed poll changes nothing and shows nothing.
    backend.agentFaults[QStringLiteral("agentStatus")] = {Fault::Fail, Fault::Fail, Fault::Fail};
    const auto before = link->computers();
    settle(link->refresh(*cloud));
    EXPECT_EQ(link->computers(), before);
    EXPECT_FALSE(link->error());
    EXPECT_EQ(computers.size(), 0);
}

TEST_F(LinkTest, TheSingleFormComputerIsChosenAndOneThatDoesNotSealGetsNoTask)
{
    ASSERT_TRUE(connectComputer(QStringLiteral("old-box.local|x|y"), {QStringLiteral("/w")}));
    backend.agents[account].single = true;
    settings()->remove(ComputerLink::computerKey);
    settle(link->refresh(*cloud));
    EXPECT_FALSE(link->multi());
    ASSERT_EQ(link->computers().size(), 1);
    EXPECT_EQ(link->selectedComputer()->id, QString());
    EXPECT_EQ(link->selectedComputer()->displayName(), QStringLiteral("old-box"));
    EXPECT_EQ(link->computers()[0].folders, QStringList{QStringLiteral("/w")});
    EXPECT_FALSE(link->selectedSealed());

    EXPECT_FALSE(settle(link->send(QStringLiteral("Задача"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(link->error(), QStringLiteral("Перезапустите команду подключения — без ключа задачи не отправляются"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
}

TEST_F(LinkTest, ANameIsSentSealedAsItsFirstSixtyCharactersAndSpacesClearIt)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    const QString id = link->computers()[0].id;
    // Seventy "й" written as a letter and its combining breve: 140 code units.
    QString name;
    for (int i = 0; i < 70; ++i)
        name += QStringLiteral("и\u0306");
    settle(link->rename(id, QStringLiteral("  ") + name + QStringLiteral("\n"), *cloud));
    const QString sent = lastBody(QStringLiteral("agentRename")).value("name").toString();
    ASSERT_TRUE(sent.startsWith(QStringLiteral("e2e:")));
    EXPECT_EQ(vault->openText(sent), name.left(120));
    EXPECT_EQ(graphemeCount(vault->openText(sent)), 60);
    EXPECT_EQ(link->computers()[0].name, name.left(120));
    EXPECT_EQ(link->computers()[0].displayName(), name.left(120));

    settle(link->rename(id, QStringLiteral(" \t \n"), *cloud));
    EXPECT_EQ(lastBody(QStringLiteral("agentRename")).value("name"), QJsonValue(QString()));
    EXPECT_EQ(link->computers()[0].name, QString());
    EXPECT_EQ(link->computers()[0].displayName(), QStringLiteral("mac-mini"));
}

TEST_F(LinkTest, RemovingTheChosenComputerForgetsTheChoice)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    auto second = connectComputer(QStringLiteral("work.local|||e2e"), {}, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(lastBody(QStringLiteral("agentKey")).value("add"), QJsonValue(true));
    EXPECT_FALSE(lastBody(QStringLiteral("agentKey")).contains("computer"));
    ASSERT_EQ(link->computers().size(), 2);
    const QString chosen = link->computers()[1].id;
    EXPECT_EQ(settings()->stringValue(ComputerLink::computerKey), chosen);
    EXPECT_EQ(link->selectedComputer()->displayName(), QStringLiteral("work"));

    QSignalSpy selection(link.get(), &ComputerLink::selectionChanged);
    settle(link->remove(link->computers()[0].id, *cloud)); // not the chosen one
    EXPECT_EQ(selection.size(), 0);
    EXPECT_EQ(settings()->stringValue(ComputerLink::computerKey), chosen);
    settle(link->remove(chosen, *cloud));
    EXPECT_EQ(selection.size(), 1);
    EXPECT_EQ(settings()->stringValue(ComputerLink::computerKey), QString());
    EXPECT_TRUE(link->computers().isEmpty());
    EXPECT_EQ(settings()->boolValue(ComputerLink::pairedKey), false);
    EXPECT_FALSE(link->selectedComputer());
}

TEST_F(LinkTest, ANewKeyReplacesTheOldOne)
{
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    const QString first = *link->freshKey();
    const QString id = link->computers()[0].id;
    settle(link->requestKey(*cloud, id, false));
    ASSERT_TRUE(link->freshKey());
    EXPECT_NE(*link->freshKey(), first);
    EXPECT_EQ(lastBody(QStringLiteral("agentKey")).value("computer").toString(), id);
    EXPECT_FALSE(lastBody(QStringLiteral("agentKey")).contains("add"));
    EXPECT_FALSE(link->error());
    EXPECT_EQ(link->computers().size(), 1);
    EXPECT_FALSE(agent->hello(sealingHost, {})); // the old key no longer opens
    auto again = agentFor(*link->freshKey());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->hello(sealingHost, {}));
}

TEST_F(LinkTest, ACancelledJobStopsAndAFailedCancelStaysSilent)
{
    auto agent = connectComputer(sealingHost, {});
    ASSERT_TRUE(agent);
    ASSERT_TRUE(settle(link->send(QStringLiteral("Долгая задача"), *cloud, QString(), std::nullopt)));
    const QString job = link->jobs()[0].id;
    settle(link->cancel(job, *cloud));
    EXPECT_EQ(lastBody(QStringLiteral("agentCancel")).value("id").toString(), job);
    EXPECT_EQ(link->jobs()[0].status, QStringLiteral("cancel"));
    EXPECT_EQ(link->jobs()[0].statusText(), QStringLiteral("останавливается"));
    EXPECT_TRUE(agent->work([](const StandInAgent::Task &) { return QString(); }).isEmpty());
    settle(link->refresh(*cloud));
    EXPECT_EQ(link->jobs()[0].statusText(), QStringLiteral("остановлено"));

    const int polls = backend.count(QStringLiteral("agentStatus"));
    settle(link->cancel(QStringLiteral("no-such-job"), *cloud));
    EXPECT_FALSE(link->error());
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), polls + 1);
}

TEST_F(LinkTest, WithoutAComputerOrOnA409TheUserIsToldToConnectOne)
{
    // Nothing known: the send refreshes first, finds none, sends nothing.
    EXPECT_FALSE(settle(link->send(QStringLiteral("Задача"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(link->error(), QStringLiteral("Сначала подключите компьютер"));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);

    ASSERT_TRUE(connectComputer(sealingHost, {}));
    settle(link->requestKey(*cloud, link->computers()[0].id, false)); // a key clears the error
    EXPECT_FALSE(link->error());
    backend.agentFaults[QStringLiteral("agentSend")] = {Fault::Conflict};
    EXPECT_FALSE(settle(link->send(QStringLiteral("Задача"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(link->error(), QStringLiteral("Сначала подключите компьютер"));
    EXPECT_EQ(link->computers().size(), 1);
}

TEST_F(LinkTest, AnEmptyLinkRefreshesBeforeItSends)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    ComputerLink fresh(vault.get(), settings());
    const int polls = backend.count(QStringLiteral("agentStatus"));
    ASSERT_TRUE(settle(fresh.send(QStringLiteral("Задача"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), polls + 1);
    EXPECT_EQ(fresh.jobs().size(), 1);
}

// An agent killed without a word: once it has not asked for work for 30 s the
// back end and the link both count its computer offline, until it asks again.
TEST_F(LinkTest, AComputerWhoseAgentFellSilentIsOffline)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("/Users/me/app")});
    ASSERT_TRUE(agent);
    agent->work([](const StandInAgent::Task &) { return QString(); });
    clock->advance(29'000);
    settle(link->refresh(*cloud));
    EXPECT_TRUE(link->computers().constFirst().online);
    clock->advance(2'000);
    settle(link->refresh(*cloud));
    EXPECT_FALSE(link->computers().constFirst().online);
    agent->work([](const StandInAgent::Task &) { return QString(); });
    settle(link->refresh(*cloud));
    EXPECT_TRUE(link->computers().constFirst().online);
}

TEST_F(LinkTest, FailuresLeaveTheirTexts)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    const QString id = link->computers()[0].id;

    backend.agentFaults[QStringLiteral("agentSend")] = {Fault::Empty};
    EXPECT_FALSE(settle(link->send(QStringLiteral("a"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(link->error(), QStringLiteral("Не отправилось"));

    backend.agentFaults[QStringLiteral("agentSend")] = {Fault::Fail, Fault::Fail, Fault::Fail};
    EXPECT_FALSE(settle(link->send(QStringLiteral("a"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(link->error(), QStringLiteral("Сервис временно недоступен"));

    const int polls = backend.count(QStringLiteral("agentStatus"));
    backend.agentFaults[QStringLiteral("agentKey")] = {Fault::Empty};
    settle(link->requestKey(*cloud, id, false));
    EXPECT_EQ(link->error(), QStringLiteral("Нет связи с облаком"));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), polls); // no refresh

    backend.agentFaults[QStringLiteral("agentRename")] = {Fault::Fail, Fault::Fail, Fault::Fail};
    settle(link->requestKey(*cloud, id, false));
    EXPECT_FALSE(link->error());
    settle(link->rename(id, QStringLiteral("Дом"), *cloud));
    EXPECT_EQ(link->error(), QStringLiteral("Сервис временно недоступен"));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), polls + 2); // the key's refresh and the rename's

    // A send's success keeps the error it found.
    EXPECT_TRUE(settle(link->send(QStringLiteral("b"), *cloud, QString(), id)));
    EXPECT_EQ(link->error(), QStringLiteral("Сервис временно недоступен"));
}

TEST_F(LinkTest, AKeyWithAQuoteIsNeverShown)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    backend.agentHostile = TestBackend::AgentHostile::QuotedKey;
    const int polls = backend.count(QStringLiteral("agentStatus"));
    settle(link->requestKey(*cloud, std::nullopt, true));
    EXPECT_FALSE(link->freshKey());
    EXPECT_EQ(link->error(), QStringLiteral("Ключ не подошёл — запросите новый"));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), polls);
}

TEST_F(LinkTest, APlainAnswerOrFolderListForASealingComputerIsRefused)
{
    auto agent = connectComputer(sealingHost, {QStringLiteral("/Users/me/app")});
    ASSERT_TRUE(agent);
    ASSERT_TRUE(settle(link->send(QStringLiteral("Задача"), *cloud, QString(), std::nullopt)));
    backend.agentHostile = TestBackend::AgentHostile::PlainResult;
    settle(link->refresh(*cloud));
    ASSERT_EQ(link->jobs().size(), 1);
    EXPECT_TRUE(link->jobs()[0].unsealed);
    EXPECT_EQ(link->jobs()[0].result, QStringLiteral("Ответ пришёл без шифрования — не от вашего компьютера"));
    EXPECT_TRUE(link->computers()[0].folders.isEmpty());
}

TEST_F(LinkTest, AReplyOfTenThousandJobsIsReadWhole)
{
    ASSERT_TRUE(connectComputer(sealingHost, {}));
    backend.agentHostile = TestBackend::AgentHostile::ManyJobs;
    settle(link->refresh(*cloud));
    ASSERT_EQ(link->jobs().size(), 10'000);
    EXPECT_EQ(link->jobs()[9'999].id, QStringLiteral("many-9999"));
    EXPECT_EQ(link->jobs()[0].text, QStringLiteral("Задача 0"));
}

} // namespace
} // namespace dunmar::test

namespace dunmar::test {
namespace {

class LinkChoiceTest : public LinkFixture
{
protected:
    // Computers the back end lists, each with its online flag.
    void list(const QList<std::pair<QString, bool>> &computers)
    {
        auto &listed = backend.agents[account].computers;
        listed.clear();
        for (const auto &[id, online] : computers)
            listed << QJsonObject{{"id", id}, {"host", id + QStringLiteral("|||e2e")}, {"online", online}};
        settle(link->refresh(*cloud));
    }
};

TEST_F(LinkChoiceTest, TheStoredChoiceElseTheFirstOnlineElseTheFirst)
{
    const struct {
        QList<std::pair<QString, bool>> computers;
        std::optional<QString> stored;
        QString chosen;
    } cases[] = {
        {{{"a", false}, {"b", true}, {"c", true}}, QStringLiteral("c"), "c"},
        {{{"a", false}, {"b", true}, {"c", true}}, QStringLiteral("gone"), "b"},
        {{{"a", false}, {"b", true}, {"c", true}}, std::nullopt, "b"},
        {{{"a", false}, {"b", false}}, QStringLiteral("gone"), "a"},
        {{{"a", false}, {"b", false}}, QStringLiteral("b"), "b"},
    };
    for (const auto &c : cases) {
        if (c.stored)
            settings()->setValue(ComputerLink::computerKey, *c.stored);
        else
            settings()->remove(ComputerLink::computerKey);
        list(c.computers);
        ASSERT_TRUE(link->selectedComputer());
        EXPECT_EQ(link->selectedComputer()->id, c.chosen) << c.stored.value_or("none").toStdString();
        EXPECT_EQ(link->computerById(c.chosen)->id, c.chosen);
    }
    EXPECT_FALSE(link->computerById(QString()));
    EXPECT_FALSE(link->computerById(QStringLiteral("gone")));
    list({});
    EXPECT_FALSE(link->selectedComputer());
    EXPECT_FALSE(link->selectedSealed());
}

TEST_F(LinkChoiceTest, ASendGoesToTheGivenComputerElseTheChosenOne)
{
    list({{"a", true}, {"b", true}});
    settings()->setValue(ComputerLink::computerKey, QStringLiteral("a"));
    ASSERT_TRUE(settle(link->send(QStringLiteral("1"), *cloud, QString(), QStringLiteral("b"))));
    EXPECT_EQ(lastBody(QStringLiteral("agentSend")).value("computer").toString(), QStringLiteral("b"));
    ASSERT_TRUE(settle(link->send(QStringLiteral("2"), *cloud, QString(), QStringLiteral("gone"))));
    EXPECT_EQ(lastBody(QStringLiteral("agentSend")).value("computer").toString(), QStringLiteral("a"));
    ASSERT_TRUE(settle(link->send(QStringLiteral("3"), *cloud, QString(), QString())));
    EXPECT_EQ(lastBody(QStringLiteral("agentSend")).value("computer").toString(), QStringLiteral("a"));
    ASSERT_EQ(link->jobs().size(), 3);
    EXPECT_EQ(link->jobs()[0].text, QStringLiteral("3")); // a job just sent comes first
    EXPECT_EQ(link->jobs()[2].text, QStringLiteral("1"));
}

TEST_F(LinkChoiceTest, NoTaskLeavesWithoutSealing)
{
    // A computer whose agent never said hello: no host, offline.
    settle(link->requestKey(*cloud, std::nullopt, false));
    ASSERT_EQ(link->computers().size(), 1);
    EXPECT_FALSE(settle(link->send(QStringLiteral("x"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(link->error(), QStringLiteral("Запустите на компьютере команду подключения — до этого задачи не отправляются"));

    // A computer that seals, but a vault without the key.
    list({{"a", true}});
    DataVault empty(settings(), &keychain);
    ComputerLink keyless(&empty, settings());
    EXPECT_FALSE(settle(keyless.send(QStringLiteral("x"), *cloud, QString(), std::nullopt)));
    EXPECT_EQ(keyless.error(), QStringLiteral("Перезапустите команду подключения — без ключа задачи не отправляются"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
}

TEST_F(LinkChoiceTest, AJobTimeWithoutFractionIsTheTimeOfEachPoll)
{
    list({{"a", true}});
    backend.agents[account].jobs = {QJsonObject{{"id", "j"}, {"at", "2026-03-01T09:30:00Z"}, {"computer", "a"}},
                                    QJsonObject{{"id", "k"}, {"at", "2026-03-01T09:30:00.000Z"}, {"computer", "a"}}};
    QSignalSpy jobs(link.get(), &ComputerLink::jobsChanged);
    settle(link->refresh(*cloud));
    const QDateTime first = link->jobs()[0].at;
    EXPECT_EQ(link->jobs()[1].at, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    clock->advance(1000);
    settle(link->refresh(*cloud));
    EXPECT_EQ(jobs.size(), 2);
    EXPECT_GT(link->jobs()[0].at, first);
    EXPECT_EQ(link->jobs()[1].at, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
}

} // namespace
} // namespace dunmar::test
