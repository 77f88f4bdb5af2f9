#include "meetings/CallCapture.h"
#include "plans/CallModeCardModel.h"
#include "platform/SettingsSuite.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

const QString key = QStringLiteral("callCaptureOn");

struct Case {
    const char *name;
    bool storedOn;
    bool withBridge; // the bridge reports the permission given
    bool askedBefore;
    bool turnTo;
    bool onAfter;
    bool askedAfter;
};

// Without the bridge the permission reads missing; with it, given.
const Case cases[] = {
    {"off, no bridge, switched on", false, false, false, true, true, true},
    {"off, bridge, switched on", false, true, false, true, true, false},
    {"on, no bridge, switched off", true, false, true, false, false, false},
    {"on, bridge, switched off", true, true, false, false, false, false},
    {"on, no bridge, switched on again", true, false, true, true, true, true},
};

TEST(CallModeCard, TheSwitchAndThePermissionBlockFollowTheSetting)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        SettingsSuite settings(QStringLiteral("test"), home.path() + "/settings.json");
        settings.setValue(key, c.storedOn);
        CallCapture capture(&settings, c.withBridge ? QStringLiteral(DUNMAR_BRIDGE_PLUGIN) : QString());
        CallModeCardModel card;
        card.setCapture(&capture);
        card.shown();
        EXPECT_EQ(card.on(), c.storedOn);
        EXPECT_EQ(card.asksPermission(), c.askedBefore);

        QSignalSpy changed(&card, &CallModeCardModel::stateChanged);
        card.setOn(c.turnTo);
        EXPECT_EQ(card.on(), c.onAfter);
        EXPECT_EQ(card.asksPermission(), c.askedAfter);
        EXPECT_EQ(settings.value(key).toBool(), c.onAfter);
        EXPECT_EQ(changed.count() > 0, c.storedOn != c.onAfter);
    }
}

TEST(CallModeCard, WithoutTheBridgeTheBlockSaysOnlyTheMicrophoneIsRecorded)
{
    const struct {
        bool withBridge;
        bool missing;
        const char *startsWith;
    } cases[] = {
        {false, true, "Звук собеседников здесь недоступен — пишется только ваш микрофон."},
        {true, false, "Чтобы слышать собеседников"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.withBridge);
        QTemporaryDir home;
        SettingsSuite settings(QStringLiteral("test"), home.path() + "/settings.json");
        CallCapture capture(&settings, c.withBridge ? QStringLiteral(DUNMAR_BRIDGE_PLUGIN) : QString());
        CallModeCardModel card;
        card.setCapture(&capture);
        card.shown();
        EXPECT_EQ(card.bridgeMissing(), c.missing);
        EXPECT_TRUE(card.permissionText().startsWith(QString::fromUtf8(c.startsWith)));
    }
    // Without a capture there is no bridge to miss.
    CallModeCardModel none;
    EXPECT_FALSE(none.bridgeMissing());
}

TEST(CallModeCard, WithoutACaptureNothingIsOnOrAsked)
{
    CallModeCardModel card;
    card.setOn(true);
    card.shown();
    card.openSettings();
    EXPECT_FALSE(card.on());
    EXPECT_FALSE(card.asksPermission());
}

} // namespace
