#include "llm/CloudConsent.h"
#include "platform/SettingsSuite.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;
using Choice = CloudConsent::Choice;

namespace {

class CloudConsentTest : public ::testing::Test
{
protected:
    std::unique_ptr<CloudConsent> make()
    {
        auto consent = std::make_unique<CloudConsent>(settings());
        consent->appActive = [this] { return active; };
        consent->attachHost(&host);
        return consent;
    }
    SettingsSuite *settings() { return SettingsSuite::standard(); }
    std::optional<QString> stored() { return settings()->stringValue("cloudAIConsent"); }

    test::ScopedHome home;
    QObject host;
    bool active = true;
};

TEST_F(CloudConsentTest, AStoredChoiceAnswersAtOnce)
{
    settings()->setValue("cloudAIConsent", "allowed");
    auto consent = make();
    EXPECT_TRUE(QCoro::waitFor(consent->ask()));
    EXPECT_FALSE(consent->cardShown());

    consent->setChoice(Choice::Device);
    EXPECT_EQ(stored(), "device");
    EXPECT_FALSE(QCoro::waitFor(consent->ask()));
    EXPECT_FALSE(consent->cardShown());
    EXPECT_FALSE(consent->mayUseCloud());
}

TEST_F(CloudConsentTest, AnUnknownStoredValueIsRemovedAndAskedAgain)
{
    settings()->setValue("cloudAIConsent", "maybe");
    auto consent = make();
    EXPECT_FALSE(stored().has_value());
    EXPECT_FALSE(settings()->contains("cloudAIConsent"));
    EXPECT_TRUE(consent->mayUseCloud());
    auto question = consent->ask();
    EXPECT_TRUE(consent->cardShown());
    consent->cardGone();
    EXPECT_FALSE(QCoro::waitFor(std::move(question)));
}

TEST_F(CloudConsentTest, WaitingCallersShareOneQuestion)
{
    for (const char *answer : {"allowed", "device"}) {
        settings()->remove("cloudAIConsent");
        auto consent = make();
        int cards = 0;
        QObject::connect(consent.get(), &CloudConsent::cardShownChanged, [&] { cards += consent->cardShown(); });
        auto first = consent->ask();
        auto second = consent->ask();
        auto third = consent->ask();
        EXPECT_EQ(cards, 1);
        consent->answer(answer);
        EXPECT_EQ(stored(), QString::fromUtf8(answer)); // stored before the card goes
        EXPECT_FALSE(consent->cardShown());
        const bool allowed = QString::fromUtf8(answer) == "allowed";
        EXPECT_EQ(QCoro::waitFor(std::move(first)), allowed);
        EXPECT_EQ(QCoro::waitFor(std::move(second)), allowed);
        EXPECT_EQ(QCoro::waitFor(std::move(third)), allowed);
        EXPECT_EQ(cards, 1);
    }
}

TEST_F(CloudConsentTest, ASecondPressKeepsTheFirstAnswerForTheCallers)
{
    auto consent = make();
    auto question = consent->ask();
    consent->answer("allowed");
    consent->answer("device");
    EXPECT_TRUE(QCoro::waitFor(std::move(question)));
    EXPECT_EQ(stored(), "device");
}

TEST_F(CloudConsentTest, ACardClosedWithoutAnAnswerLeavesTheChoiceOpen)
{
    auto consent = make();
    auto question = consent->ask();
    consent->cardGone();
    EXPECT_FALSE(QCoro::waitFor(std::move(question)));
    EXPECT_FALSE(consent->choice().has_value());
    auto again = consent->ask();
    EXPECT_TRUE(consent->cardShown());
    consent->answer("allowed");
    EXPECT_TRUE(QCoro::waitFor(std::move(again)));
}

TEST_F(CloudConsentTest, NoQuestionInTheBackgroundOrWithoutAHost)
{
    auto consent = make();
    active = false;
    EXPECT_FALSE(QCoro::waitFor(consent->ask()));
    EXPECT_FALSE(consent->cardShown());
    active = true;
    consent->detachHost(&host);
    EXPECT_FALSE(QCoro::waitFor(consent->ask()));
    EXPECT_FALSE(consent->cardShown());
    EXPECT_FALSE(settings()->contains("cloudAIConsent"));
}

TEST_F(CloudConsentTest, AHostThatGoesEndsTheQuestion)
{
    auto consent = make();
    auto question = consent->ask();
    consent->detachHost(&host);
    EXPECT_FALSE(QCoro::waitFor(std::move(question)));
    EXPECT_FALSE(consent->cardShown());
}

TEST_F(CloudConsentTest, TheDeviceOnlyAlertComesOncePerRun)
{
    auto consent = make();
    consent->explainDeviceOnly();
    EXPECT_FALSE(consent->deviceOnlyAlertShown()); // undecided
    consent->setChoice(Choice::Device);
    active = false;
    consent->explainDeviceOnly();
    EXPECT_FALSE(consent->deviceOnlyAlertShown()); // still due
    active = true;
    consent->explainDeviceOnly();
    EXPECT_TRUE(consent->deviceOnlyAlertShown());
    consent->dismissDeviceOnlyAlert();
    consent->explainDeviceOnly();
    EXPECT_FALSE(consent->deviceOnlyAlertShown());
}

} // namespace
