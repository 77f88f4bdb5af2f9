#include "messenger/ChatKeyPins.h"

#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

class ChatKeyPinsTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    SettingsSuite suite{QStringLiteral("pins"), home.path() + QStringLiteral("/pins.json")};
};

TEST_F(ChatKeyPinsTest, TrustMovesThePendingKeyToThePinsAndPostsOnce)
{
    suite.setValue(ChatKeyPins::pinsKey, QVariantMap{{"a", "OLD"}, {"b", "B"}});
    suite.setValue(ChatKeyPins::pendingKey, QVariantMap{{"a", "NEW"}});
    QSignalSpy posted(ChatKeyNotices::shared(), &ChatKeyNotices::keyTrustChanged);

    EXPECT_TRUE(isChatKeyPending("a", &suite));
    EXPECT_FALSE(isChatKeyPending("b", &suite));
    trustChatKey("a", &suite);

    const ChatKeyPins after = loadChatKeyPins(&suite);
    EXPECT_EQ(after.pins, (QMap<QString, QString>{{"a", "NEW"}, {"b", "B"}}));
    EXPECT_TRUE(after.pending.isEmpty());
    EXPECT_EQ(posted.count(), 1);
}

// Each change of a pin is written, not only an account's first pin: what a
// fresh read of the file finds is the key last trusted.
TEST_F(ChatKeyPinsTest, ChangedPinIsSavedAndReadBackChanged)
{
    ChatKeyPins keys = loadChatKeyPins(&suite);
    EXPECT_EQ(observeChatKey("a", "K1", keys), ChatKeySeen::Pinned);
    saveChatKeyPins(keys, &suite);
    EXPECT_EQ(observeChatKey("a", "K2", keys), ChatKeySeen::Changed);
    saveChatKeyPins(keys, &suite);
    trustChatKey("a", &suite);
    keys = loadChatKeyPins(&suite);
    EXPECT_EQ(observeChatKey("a", "K3", keys), ChatKeySeen::Changed);
    saveChatKeyPins(keys, &suite);
    trustChatKey("a", &suite);
    ASSERT_TRUE(suite.flush());

    const auto readBack = [&] {
        forgetChatPinCache();
        SettingsSuite fresh{QStringLiteral("pins-again"), home.path() + QStringLiteral("/pins.json")};
        return loadChatKeyPins(&fresh);
    };
    const ChatKeyPins stored = readBack();
    EXPECT_EQ(stored.pins, (QMap<QString, QString>{{"a", "K3"}}));
    EXPECT_TRUE(stored.pending.isEmpty());

    // A pin changed through the pair itself, with nothing pending, as well.
    keys = loadChatKeyPins(&suite);
    keys.pins.insert("a", "K4");
    saveChatKeyPins(keys, &suite);
    ASSERT_TRUE(suite.flush());
    EXPECT_EQ(readBack().pins, (QMap<QString, QString>{{"a", "K4"}}));
}

TEST_F(ChatKeyPinsTest, TrustWithoutAPendingKeyChangesNothingAndPostsNothing)
{
    suite.setValue(ChatKeyPins::pinsKey, QVariantMap{{"b", "B"}});
    suite.setValue(ChatKeyPins::pendingKey, QVariantMap{});
    QSignalSpy posted(ChatKeyNotices::shared(), &ChatKeyNotices::keyTrustChanged);
    trustChatKey("b", &suite);
    EXPECT_EQ(loadChatKeyPins(&suite).pins, (QMap<QString, QString>{{"b", "B"}}));
    EXPECT_EQ(posted.count(), 0);
}

TEST_F(ChatKeyPinsTest, EntriesThatAreNotTextAreLeftOut)
{
    suite.setValue(ChatKeyPins::pinsKey, QVariantMap{{"a", "A"}, {"b", 7}, {"c", QVariantList{"x"}}});
    suite.setValue(ChatKeyPins::pendingKey, QStringLiteral("not a map"));
    const ChatKeyPins keys = loadChatKeyPins(&suite);
    EXPECT_EQ(keys.pins, (QMap<QString, QString>{{"a", "A"}}));
    EXPECT_TRUE(keys.pending.isEmpty());
}

TEST_F(ChatKeyPinsTest, ForgetRemovesPinsAndPending)
{
    suite.setValue(ChatKeyPins::pinsKey, QVariantMap{{"a", "A"}});
    suite.setValue(ChatKeyPins::pendingKey, QVariantMap{{"a", "B"}});
    forgetChatKeys(&suite);
    EXPECT_FALSE(suite.contains(ChatKeyPins::pinsKey));
    EXPECT_FALSE(suite.contains(ChatKeyPins::pendingKey));
    EXPECT_FALSE(isChatKeyPending("a", &suite));
}

} // namespace
} // namespace dunmar
