#include "chat/ChatRoomRules.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatroom;

namespace {

QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc()).addSecs(60 * minute);
}

ChatMessage msg(const QString &id, int minute, const QString &sender = QStringLiteral("bob"),
                const QString &ref = {})
{
    ChatMessage m;
    m.id = id;
    m.at = at(minute);
    m.sender = sender;
    m.text = QStringLiteral("t-") + id;
    m.ref = ref;
    return m;
}

QStringList ids(const QList<ChatMessage> &list)
{
    QStringList out;
    for (const auto &m : list)
        out.append(m.id);
    return out;
}

ChatRoom roomOf(const QString &kind)
{
    ChatRoom r;
    r.id = QStringLiteral("r1");
    r.kind = kind;
    r.title = QStringLiteral("Смета");
    return r;
}

} // namespace

TEST(ChatRoomRules, PeerAccountsFollowAccountThenMembersThenNames)
{
    const QMap<QString, QString> names{{"me", "Я"}, {"ann", "Аня"}, {"bob", "Боб"}};
    ChatRoom direct = roomOf("direct");
    direct.account = QStringLiteral("bob");
    direct.members = QStringList{"me", "ann"};
    EXPECT_EQ(peerAccounts(direct, names, "me"), QStringList{"bob"});
    ChatRoom group = roomOf("group");
    group.members = QStringList{"ann", "me", "bob"};
    EXPECT_EQ(peerAccounts(group, names, "me"), (QStringList{"ann", "bob"}));
    group.members = QStringList{"me"};
    EXPECT_TRUE(peerAccounts(group, names, "me").isEmpty());
    EXPECT_EQ(peerAccounts(roomOf("team"), names, "me"), (QStringList{"ann", "bob"}));
}

TEST(ChatRoomRules, OpeningMergeKeepsTheFetchAndNewerListedOnes)
{
    const QList<ChatMessage> current{msg("a", 1), msg("b", 2), msg("s", 9, "me")};
    // The fetch no longer names "a", marks "b" deleted (its mark stays in its
    // place), ends at minute 5; "s" is newer than its last message and stays.
    const QList<ChatMessage> fetched{msg("b", 2, "bob", "deleted"), msg("c", 3), msg("d", 5)};
    const auto withMark = mergeHistory(current, fetched);
    EXPECT_EQ(ids(withMark), (QStringList{"b", "c", "d", "s"}));
    EXPECT_EQ(withMark[0].ref, QStringLiteral("deleted"));
    EXPECT_EQ(ids(mergeHistory(current, {})), ids(current));
    // A listed message as old as the fetch's last one goes.
    EXPECT_EQ(ids(mergeHistory({msg("x", 5)}, {msg("d", 5)})), QStringList{"d"});
    // A reply naming one id twice lists it once, in its last form.
    ChatMessage twice = msg("c", 3);
    twice.text = QStringLiteral("позже");
    const auto merged = mergeHistory({}, {msg("c", 3), msg("e", 4), twice});
    EXPECT_EQ(ids(merged), (QStringList{"c", "e"}));
    EXPECT_EQ(merged[0].text, QStringLiteral("позже"));
    // A message named after its marker is live again.
    EXPECT_EQ(ids(mergeHistory({}, {msg("b", 2, "bob", "deleted"), msg("b", 3), msg("c", 4)})), (QStringList{"b", "c"}));
}

TEST(ChatRoomRules, OpeningMergeMarksWhatWasDeletedWhileItRan)
{
    // The cache showed "a" and "b"; "a" was deleted before the fetch, which
    // still names it as it was, came back: its mark, nothing of its text.
    const QList<ChatMessage> current{msg("a", 1), msg("b", 2)};
    const QSet<QString> gone{QStringLiteral("a")};
    const auto merged = mergeHistory(current, {msg("a", 1), msg("b", 2)}, gone);
    EXPECT_EQ(ids(merged), (QStringList{"a", "b"}));
    EXPECT_EQ(merged[0].ref, QStringLiteral("deleted"));
    EXPECT_TRUE(merged[0].text.isEmpty());
    EXPECT_EQ(merged[1].ref, QString());
    // A fetch naming only deleted ones still ends at its last message: "n",
    // newer, stays.
    EXPECT_EQ(ids(mergeHistory({msg("n", 4)}, {msg("a", 1)}, gone)), (QStringList{"a", "n"}));
}

TEST(ChatRoomRules, ADeletionMarkerKeepsOnlyWhoAndWhen)
{
    ChatMessage full = msg("a", 1, "bob");
    full.text = QStringLiteral("секрет");
    full.reactions.insert("me", "👍");
    full.reply = cloud::ChatReply{"x", "что-то", "me"};
    full.attach = cloud::Attach{};
    full.forwarded = QStringLiteral("Анна");
    const ChatMessage marker = deletionMarker(full);
    EXPECT_EQ(marker.id, full.id);
    EXPECT_EQ(marker.at, full.at);
    EXPECT_EQ(marker.sender, full.sender);
    EXPECT_EQ(marker.ref, QStringLiteral("deleted"));
    EXPECT_TRUE(marker.text.isEmpty() && marker.reactions.isEmpty());
    EXPECT_FALSE(marker.reply || marker.attach || marker.forwarded);
}

TEST(ChatRoomRules, ReloadAddsUnknownMessagesAndMarks)
{
    const QList<ChatMessage> current{msg("a", 1), msg("b", 2)};
    const QSet<QString> gone{"g"};
    const QList<ChatMessage> fetched{msg("b", 2), msg("c", 3), msg("t", 4, "bob", "deleted"), msg("g", 5),
                                     msg("c", 3), msg("d", 6)};
    const auto added = newFromReload(current, fetched, gone);
    EXPECT_EQ(ids(added), (QStringList{"c", "t", "g", "d"}));
    EXPECT_EQ(added[1].ref, QStringLiteral("deleted"));
    EXPECT_EQ(added[2].ref, QStringLiteral("deleted")) << "gone here: its mark, not its text";
    EXPECT_TRUE(added[2].text.isEmpty());
}

TEST(ChatRoomRules, PutByIdReplacesAListedMessageAndAppendsANewOne)
{
    QList<ChatMessage> list{msg("a", 1), msg("b", 2)};
    ChatMessage edited = msg("a", 1);
    edited.text = QStringLiteral("иначе");
    EXPECT_TRUE(putById(list, edited));
    EXPECT_EQ(ids(list), (QStringList{"a", "b"}));
    EXPECT_EQ(list[0].text, QStringLiteral("иначе"));
    EXPECT_FALSE(putById(list, edited));
    EXPECT_TRUE(putById(list, msg("c", 3)));
    EXPECT_EQ(ids(list), (QStringList{"a", "b", "c"}));
}

TEST(ChatRoomRules, SenderNamesOnlyInTeamRoomsOncePerRun)
{
    const ChatMessage b1 = msg("1", 1, "bob"), b2 = msg("2", 2, "bob"), mine = msg("3", 3, "me"),
                      b3 = msg("4", 4, "bob");
    struct Case {
        QString kind;
        const ChatMessage *previous;
        const ChatMessage *message;
        bool shows;
    };
    const Case cases[] = {
        {"team", nullptr, &b1, true}, {"team", &b1, &b2, false}, {"team", &mine, &b3, true},
        {"team", &b2, &mine, false},  {"group", nullptr, &b1, false}, {"direct", nullptr, &b1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(showsSenderName(c.kind, "me", c.previous, *c.message), c.shows) << c.kind.toStdString();
}

TEST(ChatRoomRules, SenderNameFallsBackByRoomKind)
{
    const QMap<QString, QString> names{{"ann", "Аня"}};
    ChatRoom direct = roomOf("direct");
    EXPECT_EQ(senderName(direct, names, "me", "me"), QStringLiteral("Вы"));
    EXPECT_EQ(senderName(direct, names, "me", "ann"), QStringLiteral("Аня"));
    EXPECT_EQ(senderName(direct, names, "me", "zed"), QStringLiteral("Смета"));
    EXPECT_EQ(senderName(roomOf("team"), names, "me", "zed"), QStringLiteral("Участник"));
    EXPECT_EQ(senderName(direct, names, "me", "me", true, QStringLiteral("Вера")), QStringLiteral("Вера"));
}

TEST(ChatRoomRules, TitleAndSubtitleByKind)
{
    const QMap<QString, QString> names{{"ann", "Аня"}};
    const QDateTime now = at(0);
    ChatRoom team = roomOf("team");
    EXPECT_EQ(roomTitle(team), QStringLiteral("Общий"));
    EXPECT_EQ(roomSubtitle(team, names, "me", std::nullopt, now), QStringLiteral("Вся команда «Смета»"));
    ChatRoom group = roomOf("group");
    group.members = QStringList{"me", "ann", "zed"};
    EXPECT_EQ(roomSubtitle(group, names, "me", std::nullopt, now), QStringLiteral("Вы, Аня, участник"));
    EXPECT_TRUE(hasSubtitle(group));
    group.members = QStringList{};
    EXPECT_FALSE(hasSubtitle(group));
    ChatRoom direct = roomOf("direct");
    EXPECT_EQ(roomTitle(direct), QStringLiteral("Смета"));
    EXPECT_EQ(roomSubtitle(direct, names, "me", std::nullopt, now), QStringLiteral("Личная переписка"));
    direct.account = QStringLiteral("ann");
    EXPECT_EQ(roomSubtitle(direct, names, "me", std::nullopt, now), QStringLiteral("Личная переписка"));
    // A break that ended a minute ago, and one that goes on (the clock's zone is UTC).
    EXPECT_EQ(roomSubtitle(direct, names, "me", at(-1), now), QStringLiteral("Личная переписка"));
    ScopedVirtualClock clock;
    clock->setTimeZone(QTimeZone::utc());
    EXPECT_EQ(roomSubtitle(direct, names, "me", at(65), now), QStringLiteral("на перерыве до 11:05"));
    EXPECT_EQ(roomSubtitle(roomOf("other"), names, "me", std::nullopt, now), QStringLiteral("Личная переписка"));
}

TEST(ChatRoomRules, WarningsNameThePeerOrTheMembers)
{
    EXPECT_EQ(plainSendTitle("direct"), QStringLiteral("У собеседника ещё нет ключа шифрования"));
    EXPECT_EQ(plainSendTitle("group"), QStringLiteral("Не у всех участников есть ключ шифрования"));
    EXPECT_EQ(plainSendTitle("team"), QStringLiteral("Не у всех участников есть ключ шифрования"));
    EXPECT_TRUE(plainSendWarning("direct", true).startsWith(QStringLiteral("Собеседник ещё не запускал")));
    EXPECT_TRUE(plainSendWarning("group", true).startsWith(QStringLiteral("Кто-то из участников ещё не запускал")));
    EXPECT_TRUE(plainSendWarning("team", false).startsWith(QStringLiteral("Кто-то из участников")));
    // The wait is spoken of only where it is offered; the plain road always says who reads.
    EXPECT_TRUE(plainSendWarning("direct", true).contains(QStringLiteral("подождать ключа")));
    EXPECT_FALSE(plainSendWarning("direct", false).contains(QStringLiteral("подождать ключа")));
    for (const bool wait : {true, false})
        EXPECT_TRUE(plainSendWarning("direct", wait).contains(QStringLiteral("сможет прочитать и сервер")));
    EXPECT_TRUE(keyChangeMessage("direct", {"bob"}, {}).startsWith(QStringLiteral("Ключ шифрования собеседника изменился.")));
    EXPECT_EQ(keyChangeMessage("group", {"ann", "zed"}, {{"ann", "Аня"}}),
              QStringLiteral("Ключ шифрования изменился у: Аня, Участник. Пока вы не сверите код, сообщения в эту "
                             "переписку не уходят."));
}

TEST(ChatRoomRules, AFailedTextGoesInFrontOfTheNewOne)
{
    EXPECT_EQ(restoredDraft("Да, пришлю", ""), QStringLiteral("Да, пришлю"));
    EXPECT_EQ(restoredDraft("Да, пришлю", "  \n"), QStringLiteral("Да, пришлю"));
    EXPECT_EQ(restoredDraft("Да, пришлю", "и ещё"), QStringLiteral("Да, пришлю\nи ещё"));
}

TEST(ChatRoomRules, ReturnAndTheNewlineFallback)
{
    EXPECT_FALSE(returnBreaksLine(Qt::NoModifier));
    EXPECT_FALSE(returnBreaksLine(Qt::ControlModifier));
    EXPECT_FALSE(returnBreaksLine(Qt::MetaModifier));
    EXPECT_TRUE(returnBreaksLine(Qt::ShiftModifier));
    EXPECT_TRUE(returnBreaksLine(Qt::AltModifier));
    EXPECT_TRUE(isBareNewline("ab", "ab\n"));
    EXPECT_TRUE(isBareNewline("ab", "a\nb"));
    EXPECT_FALSE(isBareNewline("ab", "abc"));
    EXPECT_FALSE(isBareNewline("ab", "ab\n\n"));
    EXPECT_FALSE(isBareNewline("ab\n", "ab"));
}


// The header and the senders of others name them cleaned, isolated where they read right to left.
TEST(ChatRoomRules, NamesFromPeersCannotReorderTheHeader)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    ChatRoom direct;
    direct.kind = QStringLiteral("direct");
    direct.title = QString::fromUtf16(u"Анна\u202Eанна");
    EXPECT_EQ(roomTitle(direct), QString::fromUtf16(u"Аннаанна"));
    ChatRoom team;
    team.kind = QStringLiteral("team");
    team.title = QString::fromUtf16(u"צוות\u202E");
    EXPECT_EQ(roomSubtitle(team, {}, QStringLiteral("me"), std::nullopt, QDateTime()),
              QStringLiteral("Вся команда «") + fsi + QString::fromUtf16(u"צוות") + pdi + QStringLiteral("»"));
    ChatRoom group;
    group.kind = QStringLiteral("group");
    group.members = QStringList{"me", "acc-b"};
    const QMap<QString, QString> names{{"acc-b", QString::fromUtf16(u"\u202Bرنا")}};
    EXPECT_EQ(roomSubtitle(group, names, QStringLiteral("me"), std::nullopt, QDateTime()),
              QStringLiteral("Вы, ") + fsi + QString::fromUtf16(u"رنا") + pdi);
    EXPECT_EQ(senderName(group, names, QStringLiteral("me"), QStringLiteral("acc-b"), false, QString()),
              fsi + QString::fromUtf16(u"رنا") + pdi);
}
