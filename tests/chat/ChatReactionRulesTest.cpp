#include "chat/ChatFlowLayout.h"
#include "chat/ChatReactionRules.h"

#include <gtest/gtest.h>

using namespace dunmar;
using chatreact::Chip;

namespace {
const QString heart = QStringLiteral("\u2764\uFE0F");
} // namespace

TEST(ChatReactionChips, OrderCountsAndTheOwnChip)
{
    struct Case {
        const char *what;
        QMap<QString, QString> reactions;
        QString me;
        QList<Chip> chips;
    };
    const QList<Case> cases{
        {"more accounts first, the own one marked",
         {{"A", "👍"}, {"B", heart}, {"C", "👍"}}, "C", {{"👍", 2, true}, {heart, 1, false}}},
        {"equal counts follow the six", {{"A", "🙏"}, {"B", heart}}, "Z", {{heart, 1, false}, {"🙏", 1, false}}},
        {"others after the six, in string order",
         {{"A", "🎉"}, {"B", "🐱"}, {"C", "👍"}}, "A", {{"👍", 1, false}, {"🎉", 1, true}, {"🐱", 1, false}}},
        {"an outside emoji with more accounts goes first",
         {{"A", "😢"}, {"B", "😢"}, {"C", heart}, {"D", "🐱"}, {"E", "🐱"}}, "C",
         {{"😢", 2, false}, {"🐱", 2, false}, {heart, 1, true}}},
        {"no reactions, no chips", {}, "A", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chatreact::chips(c.reactions, c.me), c.chips) << c.what;
}

TEST(ChatReactionChips, AsMapsForTheView)
{
    const QVariantList maps = chatreact::chipMaps({{"👍", 2, true}});
    ASSERT_EQ(maps.size(), 1);
    const QVariantMap chip = maps.first().toMap();
    EXPECT_EQ(chip.value("emoji").toString(), QStringLiteral("👍"));
    EXPECT_EQ(chip.value("count").toInt(), 2);
    EXPECT_TRUE(chip.value("mine").toBool());
}

TEST(ChatReactionEmoji, OneShortEmojiOnly)
{
    QString longCluster = QStringLiteral("👍");
    for (int i = 0; i < 15; ++i)
        longCluster += QChar(0x0301); // 4 + 15 × 2 = 34 bytes, one cluster
    const QList<std::pair<QString, bool>> cases{
        {"👍", true},
        {heart, true},
        {"👍🏽", true},                  // with its skin tone
        {"🇷🇺", true},                  // a flag
        {QStringLiteral("1\uFE0F\u20E3"), true}, // a keycap
        {"👨‍👩‍👧", true},                  // joined, 18 bytes
        {"", false},
        {"a", false},
        {"х", false},
        {"👍👍", false},
        {"<b>", false},
        {longCluster, false},
    };
    for (const auto &[text, short_] : cases)
        EXPECT_EQ(chatreact::isShortEmoji(text), short_) << text.toStdString();
}

TEST(ChatReactionEmoji, OnlyRoomAccountsShortEmojiAreKept)
{
    const QSet<QString> accounts{"me", "bob"};
    const auto cleaned = chatreact::clean({{"me", "👍"}, {"bob", "<b>hi</b>"}, {"mallory", "😂"}}, accounts);
    EXPECT_EQ(cleaned.reactions, (QMap<QString, QString>{{"me", "👍"}}));
    EXPECT_EQ(cleaned.dropped, 2);
    EXPECT_EQ(chatreact::clean({}, accounts).dropped, 0);
}

TEST(ChatReactionChoice, TheOwnEmojiAgainTakesItOff)
{
    const QMap<QString, QString> mine{{"me", "👍"}, {"bob", heart}};
    EXPECT_EQ(chatreact::toggled(mine, "me", "👍"), std::nullopt);
    EXPECT_EQ(chatreact::toggled(mine, "me", heart), std::optional(heart));
    EXPECT_EQ(chatreact::toggled({}, "me", "😂"), std::optional(QStringLiteral("😂")));
    EXPECT_EQ(chatreact::withOwn(mine, "me", std::nullopt), (QMap<QString, QString>{{"bob", heart}}));
    EXPECT_EQ(chatreact::withOwn(mine, "me", QStringLiteral("😮")),
              (QMap<QString, QString>{{"me", "😮"}, {"bob", heart}}));
}

TEST(ChatReactionChoice, QuickReactionIsOneOfTheSix)
{
    EXPECT_EQ(chatreact::quickReaction("👍"), QStringLiteral("👍"));
    EXPECT_EQ(chatreact::quickReaction("🙏"), QStringLiteral("🙏"));
    EXPECT_EQ(chatreact::quickReaction("🐱"), heart);
    EXPECT_EQ(chatreact::quickReaction(""), heart);
    EXPECT_EQ(chatreact::choices(), (QStringList{heart, "👍", "😂", "😮", "😢", "🙏"}));
}

TEST(ChatFlowLayoutSize, LinesWrapAtTheLimit)
{
    const ChatFlowLayout flow{5, false};
    const QList<QSizeF> three{{40, 28}, {50, 28}, {60, 28}};
    QList<QSizeF> six(6, QSizeF(50, 28));
    struct Case {
        const char *what;
        QList<QSizeF> sizes;
        std::optional<qreal> proposed;
        QList<QList<int>> rows;
        QSizeF size;
    };
    const QList<Case> cases{
        {"one line under the open width", three, std::nullopt, {{0, 1, 2}}, {160, 28}},
        {"the third wraps at 100", three, 100.0, {{0, 1}, {2}}, {95, 61}},
        {"a chip wider than the limit stands alone", {{120, 28}, {30, 20}}, 100.0, {{0}, {1}}, {100, 53}},
        {"a line is as high as its highest", {{30, 20}, {30, 28}}, std::nullopt, {{0, 1}}, {65, 28}},
        {"the open width is 280", six, std::nullopt, {{0, 1, 2, 3, 4}, {5}}, {270, 61}},
        {"nothing asks for nothing", {}, 200.0, {{}}, {0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(flow.rows(c.sizes, c.proposed.value_or(ChatFlowLayout::openWidth)), c.rows) << c.what;
        EXPECT_EQ(flow.size(c.sizes, c.proposed), c.size) << c.what;
    }
}

TEST(ChatFlowLayoutPlace, FlushLeftOrRightTopAligned)
{
    const QList<QSizeF> three{{40, 28}, {50, 28}, {60, 28}};
    struct Case {
        const char *what;
        bool trailing;
        QRectF bounds;
        QList<QRectF> frames;
    };
    const QList<Case> cases{
        {"leading", false, {0, 0, 100, 61}, {{0, 0, 40, 28}, {45, 0, 50, 28}, {0, 33, 60, 28}}},
        {"trailing, the short last line too", true, {0, 0, 100, 61}, {{5, 0, 40, 28}, {50, 0, 50, 28}, {40, 33, 60, 28}}},
        {"within offset bounds", true, {10, 20, 100, 61}, {{15, 20, 40, 28}, {60, 20, 50, 28}, {50, 53, 60, 28}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatFlowLayout({5, c.trailing}).place(three, c.bounds), c.frames) << c.what;
}
