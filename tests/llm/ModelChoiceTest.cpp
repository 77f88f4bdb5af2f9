// The app model's choice of a text model, each configuration asked for real:
// the own model reaches its loopback fake, the other back ends are recorded.
#include "llm/CloudConsent.h"
#include "llm/FakeService.h"
#include "llm/OwnModel.h"
#include "llm/LocalModel.h"
#include "model/AppModel.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;
using Provider = OwnModel::Provider;

namespace {

class RecordingModel : public TextModel
{
public:
    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64, float) override
    {
        asked << system + QLatin1Char('|') + user;
        co_return answer;
    }
    QStringList asked;
    std::optional<QString> answer = QStringLiteral("ответ");
};

class ModelChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::setShared(std::make_unique<MemoryKeychain>());
        CloudConsent::resetShared();
        consent()->appActive = [this] { return active; };
        consent()->attachHost(&host);
        model = std::make_unique<AppModel>(nullptr, nullptr);
        model->own()->setRoots({fake.root(), fake.root() + QStringLiteral("/v1"), fake.root()});
        fake.reply = {200, R"({"choices":[{"message":{"content":"свой"}}],"content":[{"text":"свой"}],)"
                           R"("result":{"alternatives":[{"message":{"text":"свой"}}]}})"};
    }
    void TearDown() override
    {
        model.reset();
        CloudConsent::resetShared();
        Keychain::setShared(nullptr);
    }

    static CloudConsent *consent() { return CloudConsent::shared(); }
    SettingsSuite *settings() { return SettingsSuite::standard(); }

    void configureOwn(Provider provider, bool preferred)
    {
        OwnModel *own = model->own();
        own->setProvider(provider);
        own->setModelName(OwnModel::defaultModelName(provider));
        own->setFolder("folder1");
        own->setBaseURL(fake.root() + "/api/v1");
        own->saveKey("key-" + OwnModel::rawValue(provider));
        settings()->setValue("ownPreferred", preferred);
    }
    void offerCloud(bool available = true)
    {
        model->setCloudBackEnd(CloudBackEnd{&cloud, [available] { return available; }, [this] { return reachable; },
                                            [this]() -> QCoro::Task<> {
                                                ++accountChecks;
                                                co_return;
                                            }});
    }
    void offerDevice(bool ready)
    {
        model->setDeviceBackEnd(DeviceBackEnd{&device, [ready] { return ready; }});
    }
    TextModel *choose() { return QCoro::waitFor(model->textModel()); }

    test::ScopedHome home;
    test::FakeService fake;
    QObject host;
    bool active = true;
    bool reachable = true;
    int accountChecks = 0;
    RecordingModel cloud;
    RecordingModel device;
    std::unique_ptr<AppModel> model;
};

class OwnProviders : public ModelChoiceTest, public ::testing::WithParamInterface<Provider>
{
};

TEST_P(OwnProviders, AConfiguredPreferredOwnModelAnswersEvenOffline)
{
    const Provider provider = GetParam();
    configureOwn(provider, true);
    offerCloud();
    reachable = false;
    TextModel *chosen = choose();
    ASSERT_EQ(chosen, model->own());
    EXPECT_EQ(accountChecks, 1);
    EXPECT_EQ(QCoro::waitFor(chosen->complete("система", "вопрос", 64)), std::optional<QString>("свой"));
    EXPECT_FALSE(consent()->cardShown());

    ASSERT_EQ(fake.requests.size(), 1u);
    const auto &request = fake.requests[0];
    const QJsonObject body = request.json();
    const QByteArray key = "key-" + OwnModel::rawValue(provider).toUtf8();
    switch (provider) {
    case Provider::Yandex:
        EXPECT_EQ(request.path, "/foundationModels/v1/completion");
        EXPECT_EQ(request.headers.value("authorization"), "Api-Key " + key);
        EXPECT_EQ(request.headers.value("x-folder-id"), "folder1");
        EXPECT_EQ(body["modelUri"].toString(), "gpt://folder1/yandexgpt/latest");
        EXPECT_EQ(body["messages"][1]["text"].toString(), "вопрос");
        break;
    case Provider::OpenAI:
    case Provider::Compatible:
        EXPECT_EQ(request.path, provider == Provider::OpenAI ? "/v1/chat/completions" : "/api/v1/chat/completions");
        EXPECT_EQ(request.headers.value("authorization"), "Bearer " + key);
        EXPECT_EQ(body["messages"][0]["content"].toString(), "система");
        EXPECT_EQ(body["max_tokens"].toInt(), 64);
        break;
    case Provider::Claude:
        EXPECT_EQ(request.path, "/v1/messages");
        EXPECT_EQ(request.headers.value("x-api-key"), key);
        EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
        EXPECT_EQ(body["system"].toString(), "система");
        break;
    }
    EXPECT_TRUE(cloud.asked.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(All, OwnProviders,
                         ::testing::Values(Provider::Yandex, Provider::OpenAI, Provider::Claude, Provider::Compatible));

TEST_F(ModelChoiceTest, AnOwnModelThatIsNotPreferredIsNeverChosen)
{
    configureOwn(Provider::OpenAI, false);
    offerCloud();
    reachable = false;
    offerDevice(false);
    EXPECT_EQ(model->ownModelInUse(), nullptr);
    EXPECT_EQ(choose(), nullptr);
    EXPECT_TRUE(fake.requests.empty());
}

TEST_F(ModelChoiceTest, TheFirstCloudRequestWaitsForTheOneQuestion)
{
    offerCloud();
    auto first = model->textModel();
    auto second = model->textModel();
    QCoreApplication::processEvents();
    EXPECT_TRUE(consent()->cardShown());
    EXPECT_FALSE(AppModel::cloudConsentCheck()()); // undecided blocks the client
    consent()->answer("allowed");
    EXPECT_EQ(QCoro::waitFor(std::move(first)), &cloud);
    EXPECT_EQ(QCoro::waitFor(std::move(second)), &cloud);
    EXPECT_TRUE(AppModel::cloudConsentCheck()());
    EXPECT_EQ(settings()->stringValue("cloudAIConsent"), "allowed");
}

TEST_F(ModelChoiceTest, AllowedCloudWinsOverAReadyDeviceModel)
{
    consent()->setChoice(CloudConsent::Choice::Allowed);
    offerCloud();
    offerDevice(true);
    EXPECT_EQ(choose(), &cloud);
    reachable = false;
    EXPECT_EQ(choose(), &device);
}

TEST_F(ModelChoiceTest, DeviceOnlyUsesTheDeviceModelWithoutCardOrAlert)
{
    consent()->setChoice(CloudConsent::Choice::Device);
    offerCloud();
    offerDevice(true);
    EXPECT_EQ(choose(), &device);
    EXPECT_FALSE(consent()->cardShown());
    EXPECT_FALSE(consent()->deviceOnlyAlertShown());
    EXPECT_FALSE(AppModel::cloudConsentCheck()());
}

TEST_F(ModelChoiceTest, DeviceOnlyWithNothingReadyExplainsOnceAndFallsBackToRules)
{
    consent()->setChoice(CloudConsent::Choice::Device);
    offerCloud();
    const ModelAnswer answer =
        QCoro::waitFor(model->complete("s", "u", 10, 0.2f, [] { return QStringLiteral("по правилам"); }));
    EXPECT_FALSE(answer.fromModel);
    EXPECT_EQ(answer.text, "по правилам");
    EXPECT_TRUE(consent()->deviceOnlyAlertShown());
    consent()->dismissDeviceOnlyAlert();
    EXPECT_EQ(choose(), nullptr);
    EXPECT_FALSE(consent()->deviceOnlyAlertShown());
    EXPECT_TRUE(cloud.asked.isEmpty());
}

// A caller that answers by its rules anyway asks without need: no alert.
TEST_F(ModelChoiceTest, DeviceOnlyWithNothingReadyAndNoNeedStaysQuiet)
{
    consent()->setChoice(CloudConsent::Choice::Device);
    offerCloud();
    EXPECT_EQ(QCoro::waitFor(model->textModel(false)), nullptr);
    EXPECT_FALSE(consent()->deviceOnlyAlertShown());
    EXPECT_EQ(choose(), nullptr);
    EXPECT_TRUE(consent()->deviceOnlyAlertShown()) << "a caller in need is still told";
    EXPECT_TRUE(cloud.asked.isEmpty());
}

TEST_F(ModelChoiceTest, UndecidedInTheBackgroundTakesTheDeviceModel)
{
    active = false;
    offerCloud();
    offerDevice(true);
    EXPECT_EQ(choose(), &device);
    offerDevice(false);
    EXPECT_EQ(choose(), nullptr);
    EXPECT_FALSE(consent()->cardShown());
    EXPECT_FALSE(consent()->deviceOnlyAlertShown());
}

TEST_F(ModelChoiceTest, WithoutAConsentHostNothingGoesToTheCloud)
{
    consent()->detachHost(&host);
    offerCloud();
    EXPECT_EQ(choose(), nullptr);
    EXPECT_TRUE(cloud.asked.isEmpty());
}

TEST_F(ModelChoiceTest, ARefusalThenNoDeviceModelAsksASecondTime)
{
    offerCloud();
    auto choice = model->textModel();
    QCoreApplication::processEvents();
    ASSERT_TRUE(consent()->cardShown());
    consent()->cardGone(); // closed without a choice
    ASSERT_TRUE(test::waitFor([] { return consent()->cardShown(); }));
    consent()->answer("allowed");
    EXPECT_EQ(QCoro::waitFor(std::move(choice)), &cloud);
}

TEST_F(ModelChoiceTest, AModelThatGivesNoTextFallsBackToRules)
{
    consent()->setChoice(CloudConsent::Choice::Allowed);
    offerCloud();
    cloud.answer.reset();
    const ModelAnswer answer = QCoro::waitFor(model->complete("s", "u", 10, 0.2f, [] { return QStringLiteral("r"); }));
    EXPECT_EQ(answer.text, "r");
    EXPECT_FALSE(answer.fromModel);
    EXPECT_EQ(cloud.asked, QStringList{"s|u"});
}

TEST_F(ModelChoiceTest, NoCloudClientAndNoDeviceModelGiveNothing)
{
    EXPECT_EQ(choose(), nullptr);
    offerCloud(false);
    EXPECT_EQ(choose(), nullptr);
    EXPECT_FALSE(consent()->cardShown());
}

} // namespace

TEST_F(ModelChoiceTest, TheOnDeviceModelIsOfferedOnlyWhileItCanAnswer)
{
    consent()->setChoice(CloudConsent::Choice::Device);
    LocalModel *localModel = model->localModel();
    ASSERT_NE(localModel, nullptr);
    EXPECT_EQ(choose(), nullptr); // nothing downloaded

    // Complete on disk, but not a model the runtime runs.
    const LiteVariant variant = localModel->variant();
    const QString folder = lite::folder(variant);
    test::writeFile(folder + "/config.json", R"({"model_type":"gpt2"})");
    settings()->setValue(lite::filesKey(variant), QVariantMap{{"config.json", 21}});
    settings()->setValue(lite::completeKey(variant), true);
    ASSERT_TRUE(lite::fits(variant, lite::physicalMemoryGiB())) << "this machine has too little memory for the default variant";

    TextModel *chosen = choose();
    ASSERT_EQ(chosen, localModel);
    EXPECT_FALSE(QCoro::waitFor(chosen->complete("система", "вопрос", 16)).has_value());
    EXPECT_EQ(localModel->state().kind, LiteState::Kind::Failed);
    EXPECT_FALSE(localModel->state().text.isEmpty()); // the runtime's reason
    EXPECT_EQ(choose(), nullptr); // the next request does not pick it again
}
