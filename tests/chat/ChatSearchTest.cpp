#include "chat/ChatSearch.h"

#include <gtest/gtest.h>

namespace dunmar {
namespace {

cloud::ChatMessage message(QString text, QString ref = {}, std::optional<cloud::Attach> attach = {})
{
    cloud::ChatMessage m;
    m.id = QStringLiteral("m");
    m.text = std::move(text);
    m.ref = std::move(ref);
    m.attach = std::move(attach);
    return m;
}

cloud::Attach attach(QString kind, QString name = {})
{
    cloud::Attach a;
    a.kind = std::move(kind);
    a.name = std::move(name);
    return a;
}

TEST(ChatMessagePreview, OneLineTextElseAttachmentElseWord)
{
    const QString a300(300, u'а');
    QString emoji150;
    for (int i = 0; i < 150; ++i)
        emoji150 += QStringLiteral("😀");
    QString emoji140;
    for (int i = 0; i < 140; ++i)
        emoji140 += QStringLiteral("😀");
    const struct {
        const char *what;
        cloud::ChatMessage message;
        QString preview;
    } cases[] = {
        {"lines joined, the empty one gone, inner spaces kept",
         message(QStringLiteral("Первая\n\n  вторая строка  ")), QStringLiteral("Первая   вторая строка")},
        {"every kind of line break", message(QStringLiteral("\r\nодин\u2028два\u0085три\vчетыре\fпять\u2029")),
         QStringLiteral("один два три четыре пять")},
        {"first 140 characters", message(a300), QString(140, u'а')},
        {"an emoji counts once", message(emoji150), emoji140},
        {"deleted beats its text", message(QStringLiteral("был текст"), QStringLiteral("deleted")),
         QStringLiteral("Сообщение удалено")},
        {"a caption beats the voice", message(QStringLiteral("подпись"), {}, attach("voice")), QStringLiteral("подпись")},
        {"voice", message({}, {}, attach("voice")), QStringLiteral("🎤 Голосовое")},
        {"photo", message(QStringLiteral("  \n "), {}, attach("photo")), QStringLiteral("📷 Фото")},
        {"circle", message({}, {}, attach("video")), QStringLiteral("🎥 Кружок")},
        {"a recorded circle", message({}, {}, attach("circle", "Кружок.mp4")), QStringLiteral("🎥 Кружок")},
        {"file", message({}, {}, attach("file", "report.pdf")), QStringLiteral("📎 report.pdf")},
        {"another kind is a file", message({}, {}, attach("sticker", "a.png")), QStringLiteral("📎 a.png")},
        {"nothing at all", message({}), QStringLiteral("Сообщение")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chatMessagePreviewText(c.message), c.preview) << c.what;
}

TEST(ChatRoomSearch, NamesOfARoom)
{
    cloud::ChatRoom team;
    team.title = QStringLiteral("Команда");
    team.kind = QStringLiteral("team");
    team.members = QStringList{"a", "nobody", "b"};
    const QMap<QString, QString> names{{"a", "Иван Петров"}, {"b", "Вера"}};
    EXPECT_EQ(chatRoomSearchNames(team, names), QStringList({"Команда", "Общий", "Иван Петров", "Вера"}));
    cloud::ChatRoom direct;
    direct.title = QStringLiteral("Борис");
    direct.kind = QStringLiteral("direct");
    EXPECT_EQ(chatRoomSearchNames(direct, names), QStringList({"Борис"}));
}

TEST(ChatRoomSearch, MatchesByNormalisedSubstringOrCaseEnding)
{
    auto roomOf = [](QString title, QString kind, std::optional<QStringList> members = {}) {
        cloud::ChatRoom r;
        r.title = std::move(title);
        r.kind = std::move(kind);
        r.members = std::move(members);
        return r;
    };
    const QMap<QString, QString> names{{"a", "Иван Петров"}, {"b", "Иван"}};
    const struct {
        const char *query;
        cloud::ChatRoom room;
        bool matches;
    } cases[] = {
        {"Ёлка", roomOf("Новогодняя елка", "group"), true},
        {"ёлоч", roomOf("Ёлочный базар", "group"), true},
        {"ёлк", roomOf("Ёлочный базар", "group"), false},
        {"...", roomOf("Что угодно", "group"), true},
        {"иван", roomOf("Проект", "group", QStringList{"a"}), true},
        {"Ивану", roomOf("Проект", "group", QStringList{"b"}), true},
        {"общ", roomOf("Команда", "team"), true},
        {"общ", roomOf("Команда", "group"), false},
        {"бор", roomOf("Борис", "direct"), true},
        {"zz", roomOf("Борис", "direct"), false},
        {"смета 2", roomOf("Смета-2 на декабрь", "group"), true},
        {"петров", roomOf("Проект", "group", QStringList{"c"}), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chatRoomMatchesQuery(QString::fromUtf8(c.query), c.room, names), c.matches)
            << c.query << " / " << c.room.title.toStdString();
    EXPECT_EQ(chatSearchForm(QStringLiteral("  Пётр-Иванов, 2!")), QStringLiteral("петр иванов 2"));
}

} // namespace
} // namespace dunmar
