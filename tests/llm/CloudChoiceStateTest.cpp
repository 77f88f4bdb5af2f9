#include "llm/CloudChoiceState.h"
#include "platform/SettingsSuite.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

class CloudChoiceStateTest : public ::testing::Test
{
protected:
    std::unique_ptr<CloudConsent> consentWith(const char *stored)
    {
        if (stored)
            settings()->setValue("cloudAIConsent", QString::fromUtf8(stored));
        else
            settings()->remove("cloudAIConsent");
        return std::make_unique<CloudConsent>(settings());
    }
    SettingsSuite *settings() { return SettingsSuite::standard(); }
    std::optional<QString> stored() { return settings()->stringValue("cloudAIConsent"); }

    test::ScopedHome home;
};

struct Shown {
    const char *stored;
    bool on;
    const char *line;
    bool allowedHolds;
    bool deviceHolds;
};

TEST_F(CloudChoiceStateTest, ShowsTheChoiceThatHolds)
{
    const Shown cases[] = {
        {nullptr, false, "Спросим перед первым разбором", false, false},
        {"allowed", true, "Разрешено", true, false},
        {"device", false, "Только на устройстве", false, true},
    };
    for (const Shown &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "undecided");
        auto consent = consentWith(c.stored);
        CloudChoiceState state;
        state.setConsent(consent.get());
        EXPECT_EQ(state.on(), c.on);
        EXPECT_EQ(state.stateLine(), QString::fromUtf8(c.line));
        EXPECT_EQ(state.allowedHolds(), c.allowedHolds);
        EXPECT_EQ(state.deviceHolds(), c.deviceHolds);
    }
}

struct Turn {
    const char *stored;
    bool on;
    const char *saved;
    const char *line;
};

TEST_F(CloudChoiceStateTest, TheSwitchStoresAllowedOrDevice)
{
    const Turn cases[] = {
        {nullptr, true, "allowed", "Разрешено"},
        {nullptr, false, "device", "Только на устройстве"},
        {"device", true, "allowed", "Разрешено"},
        {"allowed", false, "device", "Только на устройстве"},
    };
    for (const Turn &c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "undecided") + (c.on ? " on" : " off"));
        auto consent = consentWith(c.stored);
        CloudChoiceState state;
        state.setConsent(consent.get());
        int changes = 0;
        QObject::connect(&state, &CloudChoiceState::changed, [&] { ++changes; });
        state.setOn(c.on);
        EXPECT_EQ(stored(), QString::fromUtf8(c.saved));
        EXPECT_EQ(state.on(), c.on);
        EXPECT_EQ(state.stateLine(), QString::fromUtf8(c.line));
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(CloudChoiceStateTest, AnAnswerOfTheCardIsOneStep)
{
    auto consent = consentWith("allowed");
    CloudChoiceState state;
    state.setConsent(consent.get());
    state.choose("device");
    EXPECT_EQ(stored(), "device");
    EXPECT_TRUE(state.deviceHolds());
    EXPECT_FALSE(state.allowedHolds());
    state.choose("allowed");
    EXPECT_EQ(stored(), "allowed");
    EXPECT_TRUE(state.allowedHolds());
    state.choose("maybe"); // not an answer: nothing changes
    EXPECT_EQ(stored(), "allowed");
}

TEST_F(CloudChoiceStateTest, FollowsAChoiceMadeElsewhere)
{
    auto consent = consentWith(nullptr);
    CloudChoiceState state;
    state.setConsent(consent.get());
    int changes = 0;
    QObject::connect(&state, &CloudChoiceState::changed, [&] { ++changes; });
    consent->answer("device"); // the asking card
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(state.deviceHolds());
    EXPECT_EQ(state.stateLine(), "Только на устройстве");
}

} // namespace
