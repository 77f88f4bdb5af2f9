#include "ChatRoomTestSupport.h"

#include "kit/CallStarter.h"
#include "messenger/BlockList.h"

#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

namespace {

QStringList keys(const QVariantList &items)
{
    QStringList out;
    for (const QVariant &v : items)
        out.append(v.toMap().value("key").toString() + u':' + v.toMap().value("title").toString());
    return out;
}

class ChatRoomMenuTest : public ChatRoomFixture
{
protected:
    cloud::ChatRoom group(const QStringList &members, std::optional<QString> groupId = QStringLiteral("g-1"),
                          std::optional<QString> owner = std::nullopt)
    {
        cloud::ChatRoom room;
        room.id = QStringLiteral("g-room");
        room.title = QStringLiteral("Продажи");
        room.kind = QStringLiteral("group");
        room.members = members;
        room.group = groupId;
        room.owner = owner;
        return room;
    }
    std::unique_ptr<ChatRoomModel> withBlocks(const cloud::ChatRoom &room)
    {
        auto model = makeModel(room);
        blocks.setCloud(cloud.get());
        model->setBlocks(&blocks);
        return model;
    }
    BlockList blocks{settings()};
};

TEST_F(ChatRoomMenuTest, ADirectRoomOffersReportAndTheBlockItemFollowingTheList)
{
    auto model = withBlocks(makeRoom());
    EXPECT_EQ(keys(model->menuItems()), (QStringList{"report:Пожаловаться", "block:Заблокировать"}));
    QSignalSpy changed(model.get(), &ChatRoomModel::roomMenuChanged);
    blocks.apply({{QStringLiteral("bob"), QStringLiteral("Борис")}});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(keys(model->menuItems()), (QStringList{"report:Пожаловаться", "unblock:Разблокировать"}));
}

TEST_F(ChatRoomMenuTest, MembersAreSortedWithoutTheUserUnderTheCallCount)
{
    struct Case {
        const char *what;
        cloud::ChatRoom room;
        QMap<QString, QString> names;
        QStringList items;
    };
    cloud::ChatRoom team;
    team.id = QStringLiteral("team-X");
    team.title = QStringLiteral("Команда");
    team.kind = QStringLiteral("team");
    cloud::ChatRoom directWithoutPeer;
    directWithoutPeer.id = QStringLiteral("dm:?");
    directWithoutPeer.kind = QStringLiteral("direct");
    const QString leave = QStringLiteral("leave:Выйти из группы");
    const QString audio = QStringLiteral("groupCall:Групповой звонок"), video = QStringLiteral("videoCall:Видеозвонок");
    const Case cases[] = {
        {"a group of five", group({me, "bob", "ann", "zed", "eve"}),
         {{me, "Я"}, {"bob", "Борис"}, {"ann", "Анна"}, {"eve", "Ева"}},
         {audio, video, "member:Анна", "member:Борис", "member:Ева", "member:участник", leave}},
        {"a team from the names", team, {{me, "Я"}, {"bob", "Борис"}, {"ann", "Анна"}},
         {audio, video, "member:Анна", "member:Борис"}},
        {"a team without names", team, {}, {audio, video}},
        {"a group without a group id", group({me, "bob"}, std::nullopt), {{"bob", "Борис"}},
         {audio, video, "member:Борис"}},
        {"the owner of a group", group({me, "bob"}, QStringLiteral("g-1"), me), {{"bob", "Борис"}},
         {audio, video, "member:Борис", "leave:Удалить группу"}},
        {"a direct room without a peer", directWithoutPeer, {{"bob", "Борис"}}, {audio, video}},
    };
    for (const Case &c : cases) {
        auto model = withBlocks(c.room);
        model->setNameMap(c.names);
        EXPECT_EQ(keys(model->menuItems()), c.items) << c.what;
    }
    auto five = withBlocks(group({me, "bob", "ann", "zed", "eve"}));
    EXPECT_EQ(five->callMemberCount(), 5);
    const QVariantList fiveItems = five->menuItems();
    ASSERT_EQ(fiveItems.size(), 7);
    // The call items stand in a section of their own without a header.
    EXPECT_EQ(fiveItems[0].toMap().value("section").toString(), QString());
    EXPECT_EQ(fiveItems[1].toMap().value("section").toString(), QString());
    EXPECT_EQ(fiveItems[0].toMap().value("icon").toString(), QStringLiteral("phone"));
    EXPECT_EQ(fiveItems[1].toMap().value("icon").toString(), QStringLiteral("video"));
    EXPECT_EQ(fiveItems[2].toMap().value("section").toString(), QStringLiteral("Участники · 5"));
}

// The room's two call items: the count of the room decides between the
// notice and a call placed through the engine, titled "Общий" in a team room.
TEST_F(ChatRoomMenuTest, TheCallItemsPlaceARoomCallOfUpToFourPeople)
{
    struct Placed {
        QString room, title;
        bool video;
        int count;
        bool operator==(const Placed &) const = default;
    };
    QList<Placed> placed;
    CallStarter::shared()->placeCall = [&](const QString &room, const QString &title, bool video, int count) {
        placed.append({room, title, video, count});
    };
    cloud::ChatRoom team;
    team.id = QStringLiteral("team-X");
    team.title = QStringLiteral("Команда");
    team.kind = QStringLiteral("team");
    cloud::ChatRoom directWithoutPeer;
    directWithoutPeer.id = QStringLiteral("dm:?");
    directWithoutPeer.title = QStringLiteral("Переписка");
    directWithoutPeer.kind = QStringLiteral("direct");
    const QString tooMany = QStringLiteral("В группе звонок — до 4 человек");
    struct Case {
        const char *what;
        cloud::ChatRoom room;
        QMap<QString, QString> names;
        const char *key;
        std::optional<Placed> call; // none: the notice instead
    } cases[] = {
        {"a group of four, audio", group({me, "bob", "ann", "eve"}), {}, "groupCall",
         Placed{"g-room", "Продажи", false, 4}},
        {"a group of four, video", group({me, "bob", "ann", "eve"}), {}, "videoCall",
         Placed{"g-room", "Продажи", true, 4}},
        {"a group of two", group({me, "bob"}), {}, "videoCall", Placed{"g-room", "Продажи", true, 2}},
        {"a group of five", group({me, "bob", "ann", "zed", "eve"}), {}, "groupCall", std::nullopt},
        {"a group of five, video", group({me, "bob", "ann", "zed", "eve"}), {}, "videoCall", std::nullopt},
        {"a team of three by its names", team, {{me, "Я"}, {"bob", "Борис"}, {"ann", "Анна"}}, "groupCall",
         Placed{"team-X", "Общий", false, 3}},
        {"a team of five by its names", team,
         {{me, "Я"}, {"bob", "Борис"}, {"ann", "Анна"}, {"eve", "Ева"}, {"zed", "Зоя"}}, "videoCall", std::nullopt},
        {"a direct room without a peer", directWithoutPeer, {}, "groupCall", Placed{"dm:?", "Переписка", false, 2}},
    };
    for (const Case &c : cases) {
        placed.clear();
        nav.dismissNotice();
        auto model = withBlocks(c.room);
        model->setNameMap(c.names);
        model->runMenuItem(QString::fromLatin1(c.key));
        if (c.call) {
            EXPECT_EQ(placed, QList<Placed>{*c.call}) << c.what;
            EXPECT_TRUE(nav.notice().text.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(placed.isEmpty()) << c.what;
            EXPECT_EQ(nav.notice().text, tooMany) << c.what;
            EXPECT_EQ(nav.notice().icon, QStringLiteral("person.3.fill")) << c.what;
        }
    }
    // A direct room with its peer offers no call items, and none runs.
    placed.clear();
    auto direct = withBlocks(makeRoom());
    direct->runMenuItem(QStringLiteral("groupCall"));
    direct->runMenuItem(QStringLiteral("videoCall"));
    EXPECT_TRUE(placed.isEmpty());
    CallStarter::shared()->placeCall = {};
}

TEST_F(ChatRoomMenuTest, ReportingThePeerNamesTheRoomAndBlockingItClosesTheRoom)
{
    auto model = withBlocks(makeRoom());
    QSignalSpy dismissed(model.get(), &ChatRoomModel::dismissRequested);
    model->runMenuItem(QStringLiteral("report"));
    ASSERT_TRUE(model->reporting());
    EXPECT_EQ(*model->reporting(), (ReportTarget{"bob", "Борис", roomId, std::nullopt, std::nullopt}));
    model->reportSent(false);
    EXPECT_FALSE(model->reporting());
    EXPECT_EQ(dismissed.count(), 0);
    model->reportPeer();
    model->reportSent(true);
    EXPECT_EQ(dismissed.count(), 1);
    // As the sheet does it: closed first, then the outcome.
    model->reportPeer();
    model->reportClosed();
    model->reportSent(true);
    EXPECT_EQ(dismissed.count(), 2);

    // A report from a group names no room: blocking with it leaves the room open.
    auto inGroup = withBlocks(group({me, "bob"}));
    QSignalSpy groupDismissed(inGroup.get(), &ChatRoomModel::dismissRequested);
    inGroup->reportPeer();
    EXPECT_FALSE(inGroup->reporting());
    inGroup->reportSent(true);
    EXPECT_EQ(groupDismissed.count(), 0);
}

TEST_F(ChatRoomMenuTest, OnlyAnOpenedOrPlainTextCanBeAttached)
{
    backend.roomMessages[roomId] = QJsonArray{
        message("m1", 1, "bob", "e2c1:Купите слона"),
        message("m2", 2, "bob", "Без шифра"),
        message("m3", 3, "bob", "e2c1:unverified:тайна"),
        message("m4", 4, me, "моё"),
    };
    auto model = withBlocks(makeRoom());
    model->open();
    ASSERT_TRUE(until([&] { return model->messages().size() == 4; }));
    struct Case {
        const char *id;
        std::optional<QString> text;
    } cases[] = {{"m1", QStringLiteral("Купите слона")}, {"m2", QStringLiteral("Без шифра")}, {"m3", std::nullopt}};
    for (const Case &c : cases) {
        model->startReporting(QString::fromLatin1(c.id));
        ASSERT_TRUE(model->reporting()) << c.id;
        EXPECT_EQ(model->reporting()->message, QString::fromLatin1(c.id));
        EXPECT_EQ(model->reporting()->room, roomId);
        EXPECT_EQ(model->reporting()->text, c.text) << c.id;
        model->reportClosed();
    }
    model->startReporting(QStringLiteral("m4")); // the user's own message
    EXPECT_FALSE(model->reporting());
    model->close();
}

TEST_F(ChatRoomMenuTest, LeavingClosesTheRoomOnlyWhenTheBackEndAgreed)
{
    backend.rooms.insert(QStringLiteral("g-1"), QJsonObject{{"title", "Продажи"}, {"kind", "group"},
                                                            {"members", QJsonArray{me, "bob"}}});
    auto model = withBlocks(group({me, "bob"}));
    QSignalSpy dismissed(model.get(), &ChatRoomModel::dismissRequested);
    backend.failingOps.insert(QStringLiteral("chatGroupLeave"));
    EXPECT_FALSE(settle(model->leaveGroupNow()));
    EXPECT_EQ(dismissed.count(), 0);
    backend.failingOps.clear();
    EXPECT_TRUE(settle(model->leaveGroupNow()));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(backend.rooms.value("g-1").value("members").toArray(), QJsonArray{"bob"});
}

TEST_F(ChatRoomMenuTest, AMemberRowOpensThatMembersCard)
{
    auto model = withBlocks(group({me, "bob"}));
    model->runMenuItem(QStringLiteral("member"), QStringLiteral("bob"));
    EXPECT_EQ(model->personMap(), (QVariantMap{{"account", "bob"}, {"name", "Борис"}}));
    model->closeMemberCard();
    EXPECT_TRUE(model->personMap().isEmpty());
    model->openMemberCard(QStringLiteral("stranger"));
    EXPECT_TRUE(model->personMap().isEmpty());
}

} // namespace
