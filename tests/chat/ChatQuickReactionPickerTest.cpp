#include "chat/ChatQuickReactionPickerModel.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace dunmar;

namespace {
const QString heart = QStringLiteral("\u2764\uFE0F");
const QString key = QStringLiteral("chatQuickReaction");

void store(const std::optional<QVariant> &value)
{
    if (value)
        SettingsSuite::standard()->setValue(key, *value);
    else
        SettingsSuite::standard()->remove(key);
}
} // namespace

TEST(ChatQuickReactionPicker, OffersTheSixInTheirOrder)
{
    test::ScopedHome home;
    ChatQuickReactionPickerModel picker;
    EXPECT_EQ(picker.choices(), QStringList({heart, "👍", "😂", "😮", "😢", "🙏"}));
}

TEST(ChatQuickReactionPicker, MarksTheStoredChoiceAndTheHeartForAnythingElse)
{
    struct Case {
        const char *what;
        std::optional<QVariant> stored;
        QString chosen;
    };
    const QList<Case> cases{
        {"nothing stored", std::nullopt, heart},
        {"one of the six", QStringLiteral("😂"), QStringLiteral("😂")},
        {"the last of the six", QStringLiteral("🙏"), QStringLiteral("🙏")},
        {"an emoji outside the six", QStringLiteral("🐱"), heart},
        {"the heart without its variation selector", QStringLiteral("\u2764"), heart},
        {"an empty text", QString(), heart},
        {"not a text", QVariant(7), heart},
    };
    test::ScopedHome home;
    for (const Case &c : cases) {
        store(c.stored);
        // Made after the setting, and following a change made while it shows.
        ChatQuickReactionPickerModel made;
        EXPECT_EQ(made.chosen(), c.chosen) << c.what;
    }
    ChatQuickReactionPickerModel shown;
    QSignalSpy changes(&shown, &ChatQuickReactionPickerModel::chosenChanged);
    for (const Case &c : cases) {
        store(c.stored);
        EXPECT_EQ(shown.chosen(), c.chosen) << c.what;
    }
    // heart → 😂 → 🙏 → heart, and nothing more while it stays the heart.
    EXPECT_EQ(changes.count(), 3);
}

TEST(ChatQuickReactionPicker, ChoosingStoresTheEmoji)
{
    struct Case {
        const char *what;
        std::optional<QVariant> stored;
        QString choice;
        std::optional<QString> after; // the stored text afterwards
        QString chosen;
    };
    const QList<Case> cases{
        {"from nothing stored", std::nullopt, QStringLiteral("😂"), QStringLiteral("😂"), QStringLiteral("😂")},
        {"over another of the six", QStringLiteral("👍"), QStringLiteral("😢"), QStringLiteral("😢"), QStringLiteral("😢")},
        {"the heart over a value outside the six", QStringLiteral("🐱"), heart, heart, heart},
        {"another over a value outside the six", QStringLiteral("🐱"), QStringLiteral("😮"), QStringLiteral("😮"),
         QStringLiteral("😮")},
        {"an emoji outside the six is not stored", QStringLiteral("👍"), QStringLiteral("🐱"), QStringLiteral("👍"),
         QStringLiteral("👍")},
        {"nor an empty text", std::nullopt, QString(), std::nullopt, heart},
    };
    test::ScopedHome home;
    for (const Case &c : cases) {
        store(c.stored);
        ChatQuickReactionPickerModel picker;
        picker.choose(c.choice);
        EXPECT_EQ(SettingsSuite::standard()->stringValue(key), c.after) << c.what;
        EXPECT_EQ(picker.chosen(), c.chosen) << c.what;
    }
}
