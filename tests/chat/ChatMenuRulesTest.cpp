#include "support/RandomInput.h"

#include "chat/ChatMessageActions.h"
#include "chat/ChatReplyText.h"
#include "messenger/ChatOpening.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmenu;

namespace {

cloud::ChatMessage message(const QString &sender, const QString &text)
{
    cloud::ChatMessage m;
    m.id = QStringLiteral("m1");
    m.sender = sender;
    m.text = text;
    return m;
}

QStringList titles(const QList<Action> &actions)
{
    QStringList out;
    for (const Action &a : actions)
        out.append(a.title);
    return out;
}

} // namespace

TEST(ChatMenuRules, ActionsFollowTheKindOfMessage)
{
    cloud::ChatMessage photo = message("bob", "");
    photo.attach = cloud::Attach{};
    photo.attach->kind = QStringLiteral("photo");
    cloud::ChatMessage deleted = message("bob", "");
    deleted.ref = QStringLiteral("deleted");
    cloud::ChatMessage locked = message("bob", "🔒 Не удалось расшифровать сообщение");
    locked.sealed = true;
    cloud::ChatMessage hiddenSender = message("bob", "⚠️ Не удалось подтвердить отправителя");
    hiddenSender.sealed = true;
    hiddenSender.unverified = true;
    cloud::ChatMessage opened = message("bob", "Смета готова");
    opened.sealed = true;

    const QStringList all{"Ответить", "Цитировать…", "Скопировать", "Переслать", "Пожаловаться", "Удалить"};
    const struct {
        const char *name;
        cloud::ChatMessage message;
        QStringList expected;
    } cases[] = {
        {"own text", message("me", "Привет"), {"Ответить", "Цитировать…", "Скопировать", "Переслать", "Удалить"}},
        {"peer's text", message("bob", "Привет"), all},
        {"peer's sealed text that opened", opened, all},
        {"peer's bare photo", photo, {"Ответить", "Переслать", "Пожаловаться", "Удалить"}},
        {"own bare photo", [&] { auto m = photo; m.sender = "me"; return m; }(), {"Ответить", "Переслать", "Удалить"}},
        {"deleted", deleted, {"Ответить", "Переслать", "Пожаловаться", "Удалить"}},
        {"sealed that did not open", locked, {"Ответить", "Пожаловаться", "Удалить"}},
        {"unverified sender, not revealed", hiddenSender, {"Ответить", "Пожаловаться", "Удалить"}},
        {"no sender", message("", "Привет"), {"Ответить", "Цитировать…", "Скопировать", "Переслать", "Удалить"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titles(messageActions(c.message, "me")), c.expected) << c.name;

    const QList<Action> full = messageActions(message("bob", "Привет"), "me");
    const QStringList icons{"arrowshape.turn.up.left", "text.quote", "doc.on.doc", "arrowshape.turn.up.right",
                            "exclamationmark.bubble", "trash"};
    for (int i = 0; i < full.size(); ++i) {
        EXPECT_EQ(full[i].icon, icons[i]);
        EXPECT_EQ(full[i].destructive, i >= 4) << full[i].title.toStdString();
    }
}

TEST(ChatMenuRules, TheSixReactionsInTheirOrder)
{
    EXPECT_EQ(reactionChoices(), (QStringList{"❤️", "👍", "😂", "😮", "😢", "🙏"}));
    EXPECT_EQ(reactionChoices().first(), QString::fromUtf8("\u2764\uFE0F"));
}

TEST(ChatMenuRules, PlacementKeepsTheStackInsideTheArea)
{
    const struct {
        const char *name;
        QSizeF area;
        QRectF bubble;
        bool mine;
        int actions;
        Placement expected;
    } cases[] = {
        // Just above the bubble's own place; the copy at the bubble.
        {"peer's bubble mid-screen", {400, 800}, {14, 300, 200, 60}, false, 6, {{14, 238}, {14, 300}, {14, 370}, 60}},
        // Right-aligned: min(386 - 288, 400 - 12 - 288), min(386 - 250, 400 - 12 - 250).
        {"own bubble", {400, 800}, {186, 300, 200, 60}, true, 5, {{98, 238}, {186, 300}, {136, 370}, 60}},
        // The stack would run past the bottom: pushed up to 800 - 12 - 408.
        {"near the bottom", {400, 800}, {14, 700, 200, 60}, false, 6, {{14, 380}, {14, 442}, {14, 512}, 60}},
        // A tall bubble is cut to what is left (800 - 24 - 52 - 276 - 20) and the stack starts at the margin.
        {"tall bubble", {400, 800}, {14, 100, 300, 700}, false, 6, {{14, 12}, {14, 74}, {14, 512}, 428}},
        // Never shorter than 80; never above 12.
        {"short area", {400, 300}, {14, 100, 200, 150}, false, 6, {{14, 12}, {14, 74}, {14, 164}, 80}},
        // A right-aligned menu on a narrow area keeps the left margin.
        {"narrow area", {200, 800}, {50, 300, 130, 60}, true, 5, {{12, 238}, {50, 300}, {12, 370}, 60}},
        // A bubble left of the margin: the strip and the panel still start at 12.
        {"bubble past the left edge", {400, 800}, {4, 300, 200, 60}, false, 4, {{12, 238}, {4, 300}, {12, 370}, 60}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placement(c.area, c.bubble, c.mine, c.actions), c.expected) << c.name;
}

TEST(ChatMenuRules, SelectedTextCountsUtf16UnitsAndTrims)
{
    // П р и в е т (0-5), space (6), 👋 (7-8, a surrogate pair), \n (9), м и р (10-12).
    const QString text = QStringLiteral("Привет 👋\nмир");
    ASSERT_EQ(text.size(), 13);
    const struct {
        qsizetype location, length;
        const char *expected;
    } cases[] = {
        {0, 6, "Привет"},
        {6, 3, "👋"},
        {7, 4, "👋\nм"},
        {9, 1, ""},
        {6, 1, ""},
        {10, 3, "мир"},
        {0, 13, "Привет 👋\nмир"},
        {10, 4, ""},  // past the end
        {13, 1, ""},  // past the end
        {3, 0, ""},   // nothing selected
        {-1, 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chatreply::selectedText(text, c.location, c.length), QString::fromUtf8(c.expected))
            << c.location << "+" << c.length;
    EXPECT_EQ(chatreply::selectedText(QStringLiteral("  слово \n"), 0, 9), QStringLiteral("слово"));
    EXPECT_EQ(chatreply::selectedText(QString(), 0, 1), QString());
}

TEST(ChatMenuRules, AQuoteKeepsItsFirst300Characters)
{
    cloud::ChatMessage m = message("bob", "x");
    // 👍🏽 is one character of four UTF-16 units.
    const QString phrase = QString(299, u'а') + QStringLiteral("👍🏽👍🏽");
    const cloud::ChatReply quote = chatreply::quoteOf(m, phrase);
    EXPECT_EQ(quote.text, QString(299, u'а') + QStringLiteral("👍🏽"));
    EXPECT_EQ(quote.id, QStringLiteral("m1"));
    EXPECT_EQ(quote.sender, QStringLiteral("bob"));
    EXPECT_EQ(chatreply::quoteOf(m, "коротко").text, QStringLiteral("коротко"));
}

TEST(ChatMenuRules, ReplyNamesAndLines)
{
    cloud::ChatRoom room;
    room.id = "r1";
    room.kind = "group";
    room.title = "Продажи";
    const QMap<QString, QString> names{{"bob", "Борис"}};
    const QString me = "me";
    cloud::ChatMessage voice = message("bob", "");
    voice.id = "v1";
    voice.attach = cloud::Attach{};
    voice.attach->kind = "voice";
    cloud::ChatMessage own = message("me", "Моё");
    own.id = "o1";
    const QList<cloud::ChatMessage> messages{voice, own};
    const QSet<QString> gone{"g1"};
    const chatreply::Context c{room, names, me, messages, gone};

    const struct {
        const char *name;
        cloud::ChatReply reply;
        bool isQuote;
        const char *title, *header, *line;
    } cases[] = {
        {"carried sender and text", {"x", "Смета", "bob"}, false, "Ответ: Борис", "Борис", "Смета"},
        {"a quote", {"x", "фраза", "bob"}, true, "Цитата: Борис", "Борис", "фраза"},
        {"own message", {"o1", "", ""}, false, "Ответ: Вы", "Вы", "Моё"},
        {"a voice message by its preview", {"v1", "", ""}, false, "Ответ: Борис", "Борис", "🎤 Голосовое"},
        {"a message gone", {"g1", "Смета", "bob"}, false, "Ответ: Борис", "Борис", "Сообщение удалено"},
        {"nothing known", {"zz", "", ""}, false, "Ответ: Сообщение", "Сообщение", "Сообщение"},
        {"unknown sender in a group", {"zz", "текст", "eve"}, false, "Ответ: Участник", "Участник", "текст"},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(chatreply::preview(c, k.reply, false, k.isQuote), QString::fromUtf8(k.title)) << k.name;
        EXPECT_EQ(chatreply::preview(c, k.reply, true, k.isQuote), QString::fromUtf8(k.header)) << k.name;
        EXPECT_EQ(chatreply::barText(c, k.reply), QString::fromUtf8(k.line)) << k.name;
    }
    // A reply to the voice message carries its one line, not its empty text.
    EXPECT_EQ(chatreply::replyTo(voice), (cloud::ChatReply{"v1", "🎤 Голосовое", "bob"}));
}

// Messages and selections as peers and the system hand them over.
TEST(ChatMenuRules, RandomMessagesAndSelectionsKeepTheRules)
{
    test::Mutator random(0x6d656e75);
    test::ReachCount reach;
    const QStringList standIns{"🔒 Не удалось расшифровать сообщение", "↩︎ Повтор старого сообщения — скрыт",
                               "⚠️ Не удалось подтвердить отправителя"};
    for (int i = 0; i < 600; ++i) {
        cloud::ChatMessage m;
        m.id = random.randomString(8);
        const int who = random.below(3);
        m.sender = who == 0 ? QStringLiteral("me") : who == 1 ? QString() : random.randomString(6);
        m.text = random.chance(20) ? standIns[random.below(3)] : random.chance(15) ? QString() : random.randomString(40);
        m.sealed = random.chance(50);
        if (random.chance(20)) {
            m.attach = cloud::Attach{};
            m.attach->kind = random.chance(50) ? "photo" : random.randomString(5);
        }
        if (random.chance(10))
            m.ref = "deleted";
        const QStringList got = titles(messageActions(m, "me"));
        const bool readable = !m.text.isEmpty() && m.ref != "deleted" && !(m.sealed && standIns.contains(m.text));
        const bool other = !m.sender.isEmpty() && m.sender != "me";
        bool ok = got.first() == "Ответить" && got.last() == "Удалить";
        ok = ok && got.contains("Цитировать…") == readable && got.contains("Скопировать") == readable;
        ok = ok && got.contains("Пожаловаться") == other;
        EXPECT_TRUE(ok) << m.text.toStdString();

        const int start = random.below(int(m.text.size()) + 3) - 1;
        const int length = random.below(int(m.text.size()) + 3) - 1;
        const QString phrase = chatreply::selectedText(m.text, start, length);
        const bool inside = start >= 0 && length > 0 && start + length <= m.text.size();
        EXPECT_EQ(phrase, inside ? m.text.mid(start, length).trimmed() : QString());
        reach.count(ok && (inside || phrase.isEmpty()));
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_EQ(reach.reached, 600);
}
