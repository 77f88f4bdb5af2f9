// The assistant's computer command, as the app model wires it, against the
// test back end on loopback: a fresh link per command, a sealed send.
#include "model/AppModel.h"

#include "assistant/AssistantEngine.h"
#include "backend/TestBackend.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "computer/ComputerLink.h"
#include "computer/TaskEnvelope.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class AppModelComputer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        standard.setValue("onboarded", true);
        standard.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        model = std::make_unique<AppModel>(&standard, &group);
        model->cloud()->setSslConfiguration(backend.clientConfiguration());
        run(model->cloud()->registerDevice());
        ASSERT_TRUE(model->cloud()->account());
        run(DataVault::shared()->refresh(*model->cloud()));
        ASSERT_TRUE(DataVault::shared()->developerKey());
    }
    void TearDown() override
    {
        model.reset();
        // The shared vault holds this test's settings suite: the next test makes its own.
        delete DataVault::shared();
    }

    void run(QCoro::Task<> task)
    {
        bool done = false;
        QCoro::connect(std::move(task), model.get(), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }, 20'000));
    }
    AssistantReply reply(QCoro::Task<AssistantReply> task)
    {
        std::optional<AssistantReply> out;
        QCoro::connect(std::move(task), model.get(), [&](AssistantReply r) { out = std::move(r); });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20'000));
        return out.value_or(AssistantReply{});
    }
    // A computer the back end lists for the account, as its agent described it.
    void listComputer(const QString &host)
    {
        computer::ComputerLink link(DataVault::shared(), &standard);
        run(link.requestKey(*model->cloud(), std::nullopt, false));
        auto &computers = backend.agents[*model->cloud()->account()].computers;
        ASSERT_EQ(computers.size(), 1);
        computers[0].insert(QStringLiteral("host"), host);
        computers[0].insert(QStringLiteral("online"), true);
    }
    VoiceCommand command(const QString &text)
    {
        return VoiceCommand::withText(VoiceCommand::Case::Computer, text);
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    TestBackend backend;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> model;
};

using K = AssistantReply::Kind;

TEST_F(AppModelComputer, WithNoComputerTheCommandSaysSo)
{
    const auto r = reply(model->assistantEngine()->performCommand(command(QStringLiteral("Запусти тесты"))));
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_EQ(r.title, QStringLiteral("Компьютер не подключён"));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
}

TEST_F(AppModelComputer, TheOfferNamesTheComputerAndTheConfirmationSendsItSealed)
{
    listComputer(QStringLiteral("studio.local|arm64|20|e2e"));
    const auto offer = reply(model->assistantEngine()->performCommand(command(QStringLiteral("Запусти тесты"))));
    ASSERT_EQ(offer.kind, K::Choose);
    EXPECT_EQ(offer.title, QStringLiteral("Отправить на «studio»: Запусти тесты?"));
    ASSERT_TRUE(offer.confirmed);
    const auto done = reply(offer.confirmed());
    EXPECT_EQ(done.kind, K::Done);
    ASSERT_EQ(backend.count(QStringLiteral("agentSend")), 1);
    const QJsonObject body = QJsonDocument::fromJson(backend.last(QStringLiteral("agentSend"))->body).object();
    const auto plain = computer::openTask(*DataVault::shared()->developerKey(), body.value("text").toString());
    ASSERT_TRUE(plain);
    const QJsonObject task = QJsonDocument::fromJson(plain->toUtf8()).object();
    EXPECT_EQ(task.value("text").toString(), QStringLiteral("Запусти тесты"));
    EXPECT_EQ(task.value("dir").toString(), QString());
    EXPECT_EQ(body.value("computer").toString(), backend.agents.first().computers[0].value("id").toString());

    // A second command works on a link of its own: one more status request.
    const int polls = backend.count(QStringLiteral("agentStatus"));
    reply(model->assistantEngine()->performCommand(command(QStringLiteral("Ещё"))));
    EXPECT_EQ(backend.count(QStringLiteral("agentStatus")), polls + 1);
}

TEST_F(AppModelComputer, AComputerThatDoesNotSealGetsNothingAndTheHintIsTheAnswer)
{
    listComputer(QStringLiteral("old.local|x|y"));
    const auto offer = reply(model->assistantEngine()->performCommand(command(QStringLiteral("Задача"))));
    ASSERT_EQ(offer.kind, K::Choose);
    const auto failed = reply(offer.confirmed());
    EXPECT_EQ(failed.kind, K::Failed);
    EXPECT_EQ(failed.title, QStringLiteral("Перезапустите команду подключения — без ключа задачи не отправляются"));
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
}

// Typed requests addressed to the computer reach the computer command, whatever
// else their words name: the offer carries the task, the confirmation sends it.
TEST_F(AppModelComputer, TypedRequestsToTheComputerBecomeItsTask)
{
    listComputer(QStringLiteral("studio.local|arm64|20|e2e"));
    const struct {
        const char *typed;
        const char *task;
    } rows[] = {
        {"Скажи компьютеру обнови зависимости", "Обнови зависимости"},
        {"Скажи компьютеру, запусти тесты", "Запусти тесты"},
        {"Скажи компьютеру: найди TODO в проекте", "Найди TODO в проекте"},
        {"  Скажи компьютеру   собери проект  ", "Собери проект"},
        {"Передай компьютеру почини сборку", "Почини сборку"},
        {"Скажи компьютеру удали старые встречи из календаря проекта", "Удали старые встречи из календаря проекта"},
        {"Скажи компьютеру, какие задачи остались в README", "Какие задачи остались в README"},
        {"Скажи компьютеру перенеси встречу в коде на новый API", "Перенеси встречу в коде на новый API"},
        {"Скажи компьютеру напомни в README про 15 минут до встречи", "Напомни в README про 15 минут до встречи"},
    };
    int sent = 0;
    for (const auto &row : rows) {
        const QString task = QString::fromUtf8(row.task);
        const auto offer = reply(model->runCommand(QString::fromUtf8(row.typed)));
        ASSERT_EQ(offer.kind, K::Choose) << row.typed << " → " << offer.title.toStdString();
        EXPECT_EQ(offer.title, QStringLiteral("Отправить на «studio»: %1?").arg(task)) << row.typed;
        ASSERT_TRUE(offer.confirmed) << row.typed;
        EXPECT_EQ(reply(offer.confirmed()).kind, K::Done) << row.typed;
        ASSERT_EQ(backend.count(QStringLiteral("agentSend")), ++sent) << row.typed;
        const QJsonObject body = QJsonDocument::fromJson(backend.last(QStringLiteral("agentSend"))->body).object();
        const auto plain = computer::openTask(*DataVault::shared()->developerKey(), body.value("text").toString());
        ASSERT_TRUE(plain) << row.typed;
        EXPECT_EQ(QJsonDocument::fromJson(plain->toUtf8()).object().value("text").toString(), task) << row.typed;
    }
}

} // namespace
