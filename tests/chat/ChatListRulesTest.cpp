#include "chat/ChatListRules.h"
#include "messenger/ContactTitles.h"

#include "cloud/DunmarCloud.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

using cloud::ChatRoom;

QDateTime utc(int day, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(h, m, s, ms), QTimeZone::utc());
}

ChatRoom room(QString id, QString kind, std::optional<QDateTime> lastAt = {}, std::optional<QString> sender = {})
{
    ChatRoom r;
    r.id = id;
    r.title = id;
    r.kind = kind;
    r.lastAt = lastAt;
    r.lastSender = sender;
    if (lastAt)
        r.lastText = QStringLiteral("текст");
    return r;
}

TEST(ChatUnread, LastMessageAfterTheSeenMarkFromSomeoneElse)
{
    // 2026-12-20 10:00:00 UTC is 1 797 760 800 s since 1970.
    const QDateTime at = utc(20, 10, 0);
    const double atSeconds = 1797760800.0;
    ASSERT_EQ(at.toSecsSinceEpoch(), qint64(atSeconds));
    const struct {
        const char *what;
        std::optional<QDateTime> lastAt;
        std::optional<QString> sender;
        double seen;
        std::optional<QString> account;
        bool unread;
    } cases[] = {
        {"no last message", std::nullopt, QString("b"), 0, QString("a"), false},
        {"never seen, from another", at, QString("b"), 0, QString("a"), true},
        {"stamped at the seen mark", at, QString("b"), atSeconds, QString("a"), false},
        {"half a second after the mark", utc(20, 10, 0, 0, 500), QString("b"), atSeconds, QString("a"), true},
        {"seen later", at, QString("b"), atSeconds + 60, QString("a"), false},
        {"own message", at, QString("a"), 0, QString("a"), false},
        {"no account, a sender", at, QString("b"), 0, std::nullopt, true},
        {"no account, no sender", at, std::nullopt, 0, std::nullopt, false},
        {"an account, no sender", at, std::nullopt, 0, QString("a"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasUnread(room("r", "direct", c.lastAt, c.sender), c.seen, c.account), c.unread) << c.what;
}

TEST(ChatUnread, ReadsTheSeenMarkAndTheAccountFromTheSettings)
{
    test::ScopedHome home;
    SettingsSuite settings("s", QDir(home.path()).filePath("s.json"));
    const QList<ChatRoom> rooms{room("r1", "direct", utc(20, 10, 0), QString("b")),
                                room("r2", "team", utc(20, 11, 0), QString("me")),
                                room("r3", "group", utc(20, 9, 0), QString("c")), room("r4", "group")};
    // Without an account every room with a sender is unread: r1, r2, r3.
    EXPECT_EQ(unreadRoomCount(rooms, settings), 3);
    settings.setValue(DunmarCloud::accountKey, QStringLiteral("me"));
    EXPECT_EQ(unreadRoomCount(rooms, settings), 2);
    EXPECT_EQ(chatSeenKey("r1"), QStringLiteral("chatSeen-r1"));
    settings.setValue(QStringLiteral("chatSeen-r1"), 1797760800.5); // after 10:00
    EXPECT_FALSE(hasUnread(rooms[0], settings));
    EXPECT_TRUE(hasUnread(rooms[2], settings));
    EXPECT_EQ(unreadRoomCount(rooms, settings), 1);
}

TEST(ChatTime, TimeAloneForTodayElseDayAndTime)
{
    const QTimeZone utcZone = QTimeZone::utc();
    const QDateTime now = utc(20, 12, 0);
    EXPECT_EQ(shortChatTime(utc(20, 0, 1), now, utcZone), QStringLiteral("0:01"));
    EXPECT_EQ(shortChatTime(utc(20, 9, 5), now, utcZone), QStringLiteral("9:05"));
    const QString yesterday = shortChatTime(utc(19, 23, 59), now, utcZone);
    EXPECT_TRUE(yesterday.endsWith(QStringLiteral(", 23:59"))) << yesterday.toStdString();
    EXPECT_TRUE(yesterday.contains(QStringLiteral(", 19 "))) << yesterday.toStdString();
    // 22:30 UTC on the 19th is 1:30 on the 20th in Moscow: today there.
    const QTimeZone moscow("Europe/Moscow");
    EXPECT_EQ(shortChatTime(utc(19, 22, 30), now, moscow), QStringLiteral("1:30"));
}

TEST(ChatRoomOrder, TeamRoomsFirstThenLatestAndRoomsWithoutMessagesLast)
{
    const QList<ChatRoom> incoming{room("A", "direct", utc(20, 10, 0)), room("T", "team", utc(20, 8, 0)),
                                   room("G", "group"), room("D", "direct", utc(20, 11, 0)), room("T2", "team"),
                                   room("E", "direct")};
    QStringList ids;
    for (const ChatRoom &r : sortedRooms(incoming))
        ids << r.id;
    EXPECT_EQ(ids, QStringList({"T", "T2", "D", "A", "G", "E"}));
    EXPECT_FALSE(roomOrder(incoming[2], incoming[5]));
    EXPECT_FALSE(roomOrder(incoming[5], incoming[2]));
}

TEST(ChatRoomRowText, TitleAndPreviewLines)
{
    ChatRoom team = room("t", "team");
    team.title = QStringLiteral("Команда");
    ChatRoom group = room("g", "group");
    group.title = QStringLiteral("Проект");
    ChatRoom bare = group;
    group.members = QStringList{"a", "b", "c"};
    ChatRoom direct = room("d", "direct");
    direct.title = QStringLiteral("Борис");
    EXPECT_EQ(roomTitleLine(team), QStringLiteral("Общий · Команда"));
    EXPECT_EQ(roomTitleLine(group), QStringLiteral("Проект · 3"));
    EXPECT_EQ(roomTitleLine(bare), QStringLiteral("Проект · 0"));
    EXPECT_EQ(roomTitleLine(direct), QStringLiteral("Борис"));

    const struct {
        std::optional<QString> text, ref, sender;
        const char *line;
    } cases[] = {
        {std::nullopt, std::nullopt, QString("me"), "Нет сообщений"},
        {QString("Привет"), QString("deleted"), QString("me"), "Вы: Сообщение удалено"},
        {QString("Привет"), QString("deleted"), QString("b"), "Сообщение удалено"},
        {QString(""), std::nullopt, QString("b"), "Вложение"},
        {QString(""), std::nullopt, QString("me"), "Вы: Вложение"},
        {QString("Смета готова?"), std::nullopt, QString("b"), "Смета готова?"},
        {QString("Смета готова?"), std::nullopt, std::nullopt, "Смета готова?"},
        {QString("Да"), std::nullopt, QString("me"), "Вы: Да"},
    };
    for (const auto &c : cases) {
        ChatRoom r = room("r", "direct");
        r.lastText = c.text;
        r.lastRef = c.ref;
        r.lastSender = c.sender;
        EXPECT_EQ(roomPreviewLine(r, QStringLiteral("me")), QString::fromUtf8(c.line)) << c.line;
    }
}

TEST(ChatVisibleRooms, FiltersSearchAndBlockedPeers)
{
    ChatRoom boris = room("boris", "direct");
    boris.title = QStringLiteral("Борис");
    boris.account = QStringLiteral("b");
    ChatRoom anna = room("anna", "direct");
    anna.title = QStringLiteral("Анна");
    anna.account = QStringLiteral("x");
    ChatRoom estimate = room("estimate", "group");
    estimate.title = QStringLiteral("Смета");
    estimate.members = QStringList{"b", "c"};
    ChatRoom team = room("team", "team");
    team.title = QStringLiteral("Команда");
    ChatRoom old = room("old", "direct");
    old.title = QStringLiteral("Старый");
    const QList<ChatRoom> rooms{boris, anna, estimate, team, old};
    const QMap<QString, QString> names{{"b", "Борис Петров"}, {"c", "Вера"}};
    const auto blocked = [](const QString &account) { return account == QLatin1String("x"); };

    const struct {
        ChatFilter filter;
        const char *query;
        QStringList ids;
    } cases[] = {
        {ChatFilter::All, "", {"boris", "estimate", "team", "old"}},
        {ChatFilter::Direct, "", {"boris", "old"}},
        {ChatFilter::Groups, "", {"estimate", "team"}},
        {ChatFilter::Direct, "  \t ", {"boris", "old"}},
        {ChatFilter::Groups, "бор", {"boris", "estimate"}},
        {ChatFilter::All, "общ", {"team"}},
        {ChatFilter::All, "вер", {"estimate"}},
        {ChatFilter::All, "zz", {}},
        {ChatFilter::All, "Анна", {}},
        {ChatFilter::Direct, "!!", {"boris", "estimate", "team", "old"}},
        // The calls chip lists no rooms; a search still finds them.
        {ChatFilter::Calls, "", {}},
        {ChatFilter::Calls, " \t", {}},
        {ChatFilter::Calls, "бор", {"boris", "estimate"}},
    };
    for (const auto &c : cases) {
        QStringList ids;
        for (const ChatRoom &r : visibleRooms(rooms, c.filter, QString::fromUtf8(c.query), names, blocked))
            ids << r.id;
        EXPECT_EQ(ids, c.ids) << c.query << " " << chatFilterKey(c.filter).toStdString();
    }
    EXPECT_FALSE(isChatSearch(QStringLiteral(" \t")));
    EXPECT_TRUE(isChatSearch(QStringLiteral(" б ")));
}

TEST(ChatFilters, ChipsInOrderWithTheirTitles)
{
    QStringList titles, keys;
    for (ChatFilter f : chatFilters) {
        titles << chatFilterTitle(f);
        keys << chatFilterKey(f);
        EXPECT_EQ(chatFilterFromKey(chatFilterKey(f)), f);
    }
    EXPECT_EQ(titles, QStringList({"Все", "Личные", "Группы", "Звонки", "Поддержка"}));
    EXPECT_EQ(keys, QStringList({"all", "direct", "groups", "calls", "support"}));
    EXPECT_FALSE(chatFilterFromKey(QStringLiteral("inbox")));
}

TEST(ChatFilters, TheSupportRowForTheOwnerAndForEverybodyElse)
{
    const struct {
        bool owner;
        int count;
        const char *title, *subtitle, *icon;
        bool strong;
    } cases[] = {
        {true, 0, "Ответы пользователям", "Обращения из «Поддержки»", "tray.full", false},
        {true, 1, "Ответы пользователям", "Ждут ответа: 1", "tray.full", true},
        {true, 12, "Ответы пользователям", "Ждут ответа: 12", "tray.full", true},
        {true, -1, "Ответы пользователям", "Обращения из «Поддержки»", "tray.full", false},
        {false, 0, "Поддержка Дунмара", "Напишите — ответим здесь же", "bubble.left.and.text.bubble.right.fill", false},
        {false, 3, "Поддержка Дунмара", "Новый ответ", "bubble.left.and.text.bubble.right.fill", true},
    };
    for (const auto &c : cases) {
        const ChatSupportRow row = chatSupportRow(c.owner, c.count);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title)) << c.owner << c.count;
        EXPECT_EQ(row.subtitle, QString::fromUtf8(c.subtitle)) << c.owner << c.count;
        EXPECT_EQ(row.icon, QString::fromUtf8(c.icon)) << c.owner << c.count;
        EXPECT_EQ(row.strong, c.strong) << c.owner << c.count;
    }
    // The chip lists no rooms; a search still finds them.
    const QList<ChatRoom> rooms{room("boris", "direct")};
    EXPECT_TRUE(visibleRooms(rooms, ChatFilter::Support, QString(), {}, {}).isEmpty());
    EXPECT_EQ(visibleRooms(rooms, ChatFilter::Support, QStringLiteral("bor"), {}, {}).size(), 1);
}

// A direct room whose other member is listed without a name is called by
// their own nickname, else "Собеседник", whatever title the room was made
// with (the nickname of whoever it was made for); named members, rooms of
// other kinds and members the list does not name keep their titles.
TEST(ChatListRules, ANamelessContactIsTheirNicknameElseSobesednik)
{
    auto direct = [](const char *id, const char *account, const char *title) {
        cloud::ChatRoom r;
        r.id = QString::fromUtf8(id);
        r.kind = QStringLiteral("direct");
        r.account = QString::fromUtf8(account);
        r.title = QString::fromUtf8(title);
        return r;
    };
    cloud::ChatRoom group;
    group.id = QStringLiteral("g");
    group.kind = QStringLiteral("group");
    group.title = QStringLiteral("Смета");
    const QMap<QString, QString> names{{"anna", ""}, {"boris", "Борис"}, {"vera", " "}, {"me", "Я"}};
    const QMap<QString, QString> nicks{{"anna", "anna"}};
    const auto shown = withContactTitles({direct("1", "anna", "me_nick"), direct("2", "boris", "boris_nick"),
                                          direct("3", "vera", "me_nick"), direct("4", "oleg", "oleg"), group},
                                         names, [&](const QString &account) { return nicks.value(account); });
    QStringList titles;
    for (const auto &r : shown)
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{"@anna", "boris_nick", "Собеседник", "oleg", "Смета"}));
}

} // namespace
} // namespace dunmar

// A peer's name with direction controls: the row's title holds none of them,
// and one that reads right to left stands between isolates.
TEST(ChatListRules, TitlesFromPeersCannotReorderTheRow)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    dunmar::cloud::ChatRoom direct;
    direct.kind = QStringLiteral("direct");
    direct.title = QString::fromUtf16(u"Борис\u202Eсироб");
    EXPECT_EQ(dunmar::roomTitleLine(direct), QString::fromUtf16(u"Бориссироб"));
    dunmar::cloud::ChatRoom team;
    team.kind = QStringLiteral("team");
    team.title = QString::fromUtf16(u"\u2067שיווק\u2069");
    EXPECT_EQ(dunmar::roomTitleLine(team), QStringLiteral("Общий · ") + fsi + QString::fromUtf16(u"שיווק") + pdi);
    dunmar::cloud::ChatRoom group;
    group.kind = QStringLiteral("group");
    group.title = QString::fromUtf16(u"مشروع\u202D");
    group.members = QStringList{"a", "b"};
    EXPECT_EQ(dunmar::roomTitleLine(group), fsi + QString::fromUtf16(u"مشروع") + pdi + QStringLiteral(" · 2"));
}
