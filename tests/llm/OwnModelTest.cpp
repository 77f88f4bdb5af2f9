#include "llm/FakeService.h"
#include "llm/KeychainItems.h"
#include "llm/OwnModel.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;
using Provider = OwnModel::Provider;

namespace {

const QString secret = QStringLiteral("sk-test-1234");

class OwnModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::setShared(std::make_unique<MemoryKeychain>());
        platform::setLogSink([this](const QString &line) { logLines << line; });
    }
    void TearDown() override
    {
        platform::setLogSink(nullptr);
        Keychain::setShared(nullptr);
    }

    // An own model of the provider, pointed at the fake, with a stored key.
    std::unique_ptr<OwnModel> model(Provider provider)
    {
        auto own = std::make_unique<OwnModel>();
        own->setRoots({fake.root(), fake.root() + QStringLiteral("/v1"), fake.root()});
        own->setProvider(provider);
        own->setModelName(OwnModel::defaultModelName(provider));
        own->setFolder(QStringLiteral("  b1gfolder\t"));
        own->setBaseURL(fake.root() + QStringLiteral("/api/v1/ "));
        own->saveKey(QStringLiteral("  ") + secret + QStringLiteral("\n"));
        return own;
    }

    test::ScopedHome home;
    test::FakeService fake;
    QStringList logLines;
};

// The reply each provider gives with the answer "Привет".
QByteArray goodReply(Provider provider)
{
    switch (provider) {
    case Provider::Yandex:
        return R"({"result":{"alternatives":[{"message":{"role":"assistant","text":"Привет"}},{"message":{"text":"нет"}}]}})";
    case Provider::Claude:
        return R"({"content":[{"type":"text","text":"При"},{"type":"tool_use"},{"type":"text","text":"вет"}]})";
    case Provider::OpenAI:
    case Provider::Compatible:
        return R"({"choices":[{"message":{"role":"assistant","content":"Привет"}}]})";
    }
    return {};
}

class EveryProvider : public OwnModelTest, public ::testing::WithParamInterface<Provider>
{
};

TEST_P(EveryProvider, SendsItsWireFormatAndReadsTheAnswer)
{
    const Provider provider = GetParam();
    auto own = model(provider);
    fake.reply = {200, goodReply(provider)};

    const auto answer = QCoro::waitFor(own->complete(QStringLiteral("Будь краток."), QStringLiteral("Здравствуй"), 700, 0.5f));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QStringLiteral("Привет"));
    ASSERT_EQ(fake.requests.size(), 1u);
    const auto &request = fake.requests[0];
    const QJsonObject body = request.json();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");

    switch (provider) {
    case Provider::Yandex:
        EXPECT_EQ(request.path, "/foundationModels/v1/completion");
        EXPECT_EQ(request.headers.value("authorization"), "Api-Key " + secret.toUtf8());
        EXPECT_EQ(request.headers.value("x-folder-id"), "b1gfolder");
        EXPECT_EQ(body["modelUri"].toString(), "gpt://b1gfolder/yandexgpt/latest");
        EXPECT_EQ(body["completionOptions"]["stream"], QJsonValue(false));
        EXPECT_EQ(body["completionOptions"]["maxTokens"], QJsonValue("700"));
        EXPECT_DOUBLE_EQ(body["completionOptions"]["temperature"].toDouble(), 0.5);
        EXPECT_EQ(body["messages"].toArray(),
                  (QJsonArray{QJsonObject{{"role", "system"}, {"text", "Будь краток."}},
                              QJsonObject{{"role", "user"}, {"text", "Здравствуй"}}}));
        break;
    case Provider::OpenAI:
    case Provider::Compatible:
        EXPECT_EQ(request.path, provider == Provider::OpenAI ? "/v1/chat/completions" : "/api/v1/chat/completions");
        EXPECT_EQ(request.headers.value("authorization"), "Bearer " + secret.toUtf8());
        EXPECT_EQ(body["model"].toString(), provider == Provider::OpenAI ? "gpt-5" : "deepseek-chat");
        EXPECT_EQ(body["max_tokens"], QJsonValue(700));
        EXPECT_DOUBLE_EQ(body["temperature"].toDouble(), 0.5);
        EXPECT_EQ(body["messages"].toArray(),
                  (QJsonArray{QJsonObject{{"role", "system"}, {"content", "Будь краток."}},
                              QJsonObject{{"role", "user"}, {"content", "Здравствуй"}}}));
        break;
    case Provider::Claude:
        EXPECT_EQ(request.path, "/v1/messages");
        EXPECT_EQ(request.headers.value("x-api-key"), secret.toUtf8());
        EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
        EXPECT_FALSE(request.headers.contains("authorization"));
        EXPECT_EQ(body["model"].toString(), "claude-sonnet-5-5");
        EXPECT_EQ(body["max_tokens"], QJsonValue(700));
        EXPECT_EQ(body["system"].toString(), "Будь краток.");
        EXPECT_EQ(body["messages"].toArray(), (QJsonArray{QJsonObject{{"role", "user"}, {"content", "Здравствуй"}}}));
        break;
    }
    EXPECT_TRUE(own->lastErrorText().isEmpty());
}

// A failure: what the caller sees and what is kept.
struct FailureCase {
    const char *name;
    test::FakeService::Reply reply;
    const char *expected; // lastError afterwards; empty: none
};

class ProviderFailures : public OwnModelTest, public ::testing::WithParamInterface<std::tuple<Provider, FailureCase>>
{
};

TEST_P(ProviderFailures, GiveNoTextAndKeepTheRussianReason)
{
    const auto [provider, c] = GetParam();
    auto own = model(provider);
    fake.reply = c.reply;

    EXPECT_FALSE(QCoro::waitFor(own->complete("s", "u", 50)).has_value());
    EXPECT_EQ(own->lastErrorText(), QString::fromUtf8(c.expected));
    for (const QString &line : logLines)
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    if (*c.expected) {
        EXPECT_TRUE(logLines.contains(QStringLiteral("своя модель (%1): %2").arg(OwnModel::rawValue(provider), QString::fromUtf8(c.expected))));
    }
}

const FailureCase failureCases[] = {
    {"Unauthorized", {401, R"({"error":{"message":"Incorrect API key provided: sk-test-1234"}})"}, "Ключ не подошёл"},
    {"ForbiddenDropsTheMessage", {403, R"({"message":"forbidden"})"}, "Ключ не подошёл"},
    {"RefusalWithNestedMessage", {400, R"({"error":{"message":"Модель недоступна"}})"}, "Модель недоступна"},
    {"RefusalWithTopMessage", {429, R"({"message":"Слишком часто"})"}, "Слишком часто"},
    {"RefusalWithPlainError", {500, R"({"error":"Внутренняя ошибка"})"}, "Внутренняя ошибка"},
    {"KeyEchoedInMessageIsCut", {400, R"({"error":{"message":"bad key sk-test-1234"}})"}, "bad key …"},
    {"NotJsonWithStatus", {502, "<html>bad gateway</html>"}, "Сервис ответил 502"},
    {"OtherSuccessStatus", {201, "{}"}, "Сервис ответил 201"},
    {"MalformedJsonOnSuccess", {200, "{\"choices\": [tru"}, ""},
    {"NoTextWhereExpected", {200, R"({"result":{}, "choices":[], "content":{}})"}, ""},
};

INSTANTIATE_TEST_SUITE_P(All, EveryProvider,
                         ::testing::Values(Provider::Yandex, Provider::OpenAI, Provider::Claude, Provider::Compatible));
INSTANTIATE_TEST_SUITE_P(All, ProviderFailures,
                         ::testing::Combine(::testing::Values(Provider::Yandex, Provider::OpenAI, Provider::Claude,
                                                              Provider::Compatible),
                                            ::testing::ValuesIn(failureCases)),
                         [](const auto &info) {
                             return OwnModel::rawValue(std::get<0>(info.param)).toStdString() + "_"
                                    + std::get<1>(info.param).name;
                         });

TEST_F(OwnModelTest, TimesOutAfter120Seconds)
{
    ScopedVirtualClock clock;
    auto own = model(Provider::Claude);
    fake.reply.hold = true;
    auto task = own->complete("s", "u", 50);
    ASSERT_TRUE(test::waitFor([&] { return fake.requests.size() == 1; }));
    clock->advance(OwnModel::requestTimeoutMs - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(own->lastErrorText().isEmpty());
    clock->advance(1);
    EXPECT_FALSE(QCoro::waitFor(std::move(task)).has_value());
    EXPECT_EQ(own->lastErrorText(), QStringLiteral("Сервис не ответил вовремя"));
}

TEST_F(OwnModelTest, CancelGivesNoTextAndRecordsNothing)
{
    auto own = model(Provider::OpenAI);
    fake.reply.hold = true;
    auto task = own->complete("s", "u", 50);
    ASSERT_TRUE(test::waitFor([&] { return fake.requests.size() == 1; }));
    own->cancel();
    EXPECT_FALSE(QCoro::waitFor(std::move(task)).has_value());
    EXPECT_TRUE(own->lastErrorText().isEmpty());
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(OwnModelTest, AModelThatGoesAwayEndsItsRequests)
{
    auto own = model(Provider::Yandex);
    fake.reply.hold = true;
    auto task = own->complete("s", "u", 50);
    ASSERT_TRUE(test::waitFor([&] { return fake.requests.size() == 1; }));
    own.reset();
    EXPECT_FALSE(QCoro::waitFor(std::move(task)).has_value());
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(OwnModelTest, ARefusedServerIsATransportFailure)
{
    auto own = model(Provider::Compatible);
    const quint16 closed = [] { QTcpServer s; s.listen(QHostAddress::LocalHost, 0); return s.serverPort(); }();
    own->setBaseURL(QStringLiteral("http://127.0.0.1:%1/v1").arg(closed));
    EXPECT_FALSE(QCoro::waitFor(own->complete("s", "u", 50)).has_value());
    EXPECT_EQ(own->lastErrorText(), QStringLiteral("Сервер не принимает подключение"));
}

TEST_F(OwnModelTest, WithoutAKeyNothingIsSent)
{
    auto own = model(Provider::Yandex);
    own->removeKey();
    EXPECT_FALSE(own->hasKey());
    EXPECT_FALSE(QCoro::waitFor(own->complete("s", "u", 50)).has_value());
    EXPECT_EQ(own->lastErrorText(), QStringLiteral("Нет ключа"));
    EXPECT_TRUE(fake.requests.empty());
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(OwnModelTest, ALaterSuccessKeepsTheLastError)
{
    auto own = model(Provider::OpenAI);
    fake.reply = {401, "{}"};
    QCoro::waitFor(own->complete("s", "u", 50));
    fake.reply = {200, goodReply(Provider::OpenAI)};
    EXPECT_TRUE(QCoro::waitFor(own->complete("s", "u", 50)).has_value());
    EXPECT_EQ(own->lastErrorText(), QStringLiteral("Ключ не подошёл"));
}

TEST_F(OwnModelTest, TheThreeInputFormSendsTemperatureZeroPointTwo)
{
    auto own = model(Provider::OpenAI);
    fake.reply = {200, goodReply(Provider::OpenAI)};
    QCoro::waitFor(own->complete("s", "u", 9));
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].json()["temperature"].toDouble(), double(0.2f));
    EXPECT_EQ(fake.requests[0].json()["max_tokens"], QJsonValue(9));
}

struct AddressCase {
    const char *base;
    const char *expected; // lastError; "" when the request goes out
};

class CompatibleAddresses : public OwnModelTest, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(CompatibleAddresses, FollowTheSecureAddressRule)
{
    auto own = model(Provider::Compatible);
    own->setBaseURL(QString::fromUtf8(GetParam().base));
    fake.reply = {200, goodReply(Provider::Compatible)};
    QCoro::waitFor(own->complete("s", "u", 5));
    EXPECT_EQ(own->lastErrorText(), QString::fromUtf8(GetParam().expected));
}

const char httpsRule[] = "Адрес должен начинаться с https:// — http только для своей сети (localhost, .local, 192.168.x)";
INSTANTIATE_TEST_SUITE_P(All, CompatibleAddresses,
                         ::testing::Values(AddressCase{"http://example.com/v1", httpsRule},
                                           AddressCase{"http://172.32.0.1/v1", httpsRule},
                                           AddressCase{"ftp://127.0.0.1/v1", httpsRule},
                                           AddressCase{"", httpsRule},
                                           AddressCase{"http://exa mple.local/v1", "Неверный адрес"}));

TEST_F(OwnModelTest, TheKeyStaysOutOfTheSettings)
{
    auto own = model(Provider::OpenAI);
    EXPECT_FALSE(test::readFile(SettingsSuite::standard()->filePath()).contains(secret.toUtf8()));
    EXPECT_EQ(keychainRead(QStringLiteral("ownKey-openai")).text, secret);
}

TEST_F(OwnModelTest, StartsFromTheStoredSettings)
{
    SettingsSuite *settings = SettingsSuite::standard();
    settings->setValue("ownProvider", "nonsense");
    {
        OwnModel own;
        EXPECT_EQ(own.provider(), Provider::Yandex); // a Russian interface
        EXPECT_EQ(own.modelName(), "yandexgpt");
        EXPECT_EQ(own.baseURL(), OwnModel::defaultBaseURL());
        EXPECT_TRUE(own.folder().isEmpty());
        EXPECT_FALSE(own.hasKey());
    }
    settings->setValue("ownProvider", "claude");
    settings->setValue("ownModel", "claude-x");
    keychainWrite("k", "ownKey-claude");
    OwnModel own;
    EXPECT_EQ(own.provider(), Provider::Claude);
    EXPECT_EQ(own.modelName(), "claude-x");
    EXPECT_TRUE(own.hasKey());
    EXPECT_TRUE(own.isConfigured());
}

TEST_F(OwnModelTest, KeysArePerProviderAndTrimmed)
{
    OwnModel own;
    own.saveKey(" \n\t ");
    EXPECT_FALSE(own.hasKey());
    EXPECT_EQ(keychainRead(own.keyAccount()).outcome, KeychainLookup::Outcome::Missing);
    own.saveKey(" yk \n");
    EXPECT_EQ(keychainRead("ownKey-yandex").text, "yk");
    own.setProvider(Provider::OpenAI);
    own.save();
    EXPECT_FALSE(own.hasKey());
    own.setProvider(Provider::Yandex);
    own.save();
    EXPECT_TRUE(own.hasKey());
}

TEST_F(OwnModelTest, ReadinessNeedsWhatEachProviderNeeds)
{
    OwnModel own;
    own.saveKey("k");
    own.setFolder("   ");
    EXPECT_FALSE(own.isConfigured()); // a folder of spaces only
    own.setFolder(" f ");
    EXPECT_TRUE(own.isConfigured());
    own.setProvider(Provider::Compatible);
    own.save();
    own.saveKey("k");
    own.setBaseURL("");
    EXPECT_FALSE(own.isConfigured());
    own.setBaseURL("http://example.com/v1");
    EXPECT_TRUE(own.isConfigured()); // the https rule applies on use
    static_cast<MemoryKeychain &>(Keychain::shared()).failing = true;
    EXPECT_FALSE(own.isConfigured());
}

TEST_F(OwnModelTest, TheConnectionTestCountsAnyTextAsSuccess)
{
    auto own = model(Provider::Claude);
    fake.reply = {200, R"({"content":[]})"};
    EXPECT_FALSE(QCoro::waitFor(own->testConnection()).has_value());
    const QJsonObject body = fake.requests.back().json();
    EXPECT_EQ(body["system"].toString(), "Ответь одним словом.");
    EXPECT_EQ(body["messages"][0]["content"].toString(), "Скажи «готово».");
    EXPECT_EQ(body["max_tokens"], QJsonValue(10));
    EXPECT_EQ(body["temperature"], QJsonValue(0.0));

    fake.reply = {200, "{}"};
    EXPECT_EQ(QCoro::waitFor(own->testConnection()), std::optional<QString>("Модель не ответила"));
    fake.reply = {401, "{}"};
    EXPECT_EQ(QCoro::waitFor(own->testConnection()), std::optional<QString>("Ключ не подошёл"));
}

} // namespace
