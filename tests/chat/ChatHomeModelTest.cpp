#include "chat/ChatHomeModel.h"

#include "cloud/CloudTestSupport.h"
#include "kit/CallStarter.h"
#include "kit/KeyedListModel.h"
#include "kit/Navigation.h"
#include "kit/UnseenMissedCalls.h"
#include "kit/ViewRegistry.h"
#include "messenger/ChatRoomsSnapshot.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <algorithm>

namespace dunmar {
namespace {

class ChatHomeModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        ChatRoomsSnapshot::shared()->clear();
        clock->setNow(QDateTime(QDate(2026, 12, 20), QTime(12, 0), QTimeZone::utc()));
    }
    void TearDown() override { ChatRoomsSnapshot::shared()->clear(); }

    // A team room, a direct room with Борис and a group, as the back end keeps them.
    void seedRooms()
    {
        backend.accounts["acc-b"].profile.insert("name", QStringLiteral("Борис"));
        backend.accounts["acc-v"].profile.insert("name", QStringLiteral("Вера"));
        backend.rooms.insert("team-T1", QJsonObject{{"title", "Отдел"}, {"kind", "team"},
                                                    {"members", QJsonArray{me, "acc-b", "acc-v"}}});
        backend.rooms.insert("dm-b", QJsonObject{{"title", "boris"}, {"kind", "direct"},
                                                 {"members", QJsonArray{me, "acc-b"}}});
        backend.rooms.insert("group-1", QJsonObject{{"title", "Смета"}, {"kind", "group"},
                                                    {"members", QJsonArray{me, "acc-v"}}});
        backend.rooms.insert("dm-other", QJsonObject{{"title", "чужая"}, {"kind", "direct"},
                                                     {"members", QJsonArray{"acc-b", "acc-v"}}});
        backend.roomMessages["team-T1"].append(
            QJsonObject{{"id", "m1"}, {"at", "2026-12-20T08:00:00.000Z"}, {"sender", me}, {"text", "Планёрка в 9"}});
        backend.roomMessages["dm-b"].append(QJsonObject{
            {"id", "m2"}, {"at", "2026-12-20T10:00:00.000Z"}, {"sender", "acc-b"}, {"text", "Привет! Смета готова?"}});
    }
    QStringList ids() const
    {
        QStringList out;
        for (const QVariantMap &row : list.rows()->rows())
            out << row.value("id").toString();
        return out;
    }
    // Closing the cover loads the list again: that load ends before the next step.
    void closeAndSettle()
    {
        QSignalSpy loaded(&list, &ChatHomeModel::loaded);
        list.closeRoom();
        ASSERT_TRUE(loaded.wait(10'000));
    }
    QVariantMap row(const QString &id) const
    {
        const int i = list.rows()->indexOf(id);
        return i < 0 ? QVariantMap() : list.rows()->get(i);
    }

    QString me;
    Navigation nav;
    ChatHomeModel list;
};

TEST_F(ChatHomeModelTest, AnEmptyAccountShowsTheQuietCardOnceLoaded)
{
    me = registered();
    list.setCloud(cloud.get());
    EXPECT_TRUE(list.loading());
    EXPECT_FALSE(list.showsEmpty());
    settle(list.loadRooms());
    EXPECT_FALSE(list.loading());
    EXPECT_TRUE(list.showsEmpty());
    EXPECT_FALSE(list.showsSearch());
    EXPECT_EQ(list.rows()->count(), 0);
    EXPECT_EQ(ChatHomeModel::emptyTitle(), QStringLiteral("Пока тихо"));
    EXPECT_EQ(ChatHomeModel::emptyText(),
              QStringLiteral("Переписка появится с каждым, кто принял ваше поручение в Дунмаре. Или пригласите человека ссылкой."));
    ASSERT_TRUE(chatRoomsSnapshot());
    EXPECT_TRUE(chatRoomsSnapshot()->rooms.isEmpty());
    EXPECT_EQ(chatRoomsSnapshot()->me, me);
}

// Only direct rows carry the call button; its call names the room with two people.
TEST_F(ChatHomeModelTest, DirectRowsCallTheirRoom)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    EXPECT_EQ(row("dm-b").value("calls"), true);
    EXPECT_EQ(row("team-T1").value("calls"), false);
    EXPECT_EQ(row("group-1").value("calls"), false);

    struct Placed {
        QString room, title;
        bool video;
        int count;
    };
    QList<Placed> placed;
    CallStarter::shared()->placeCall = [&](const QString &room, const QString &title, bool video, int count) {
        placed << Placed{room, title, video, count};
    };
    list.callRoom("team-T1", false);
    list.callRoom("dm-b", false);
    CallStarter::shared()->placeCall = {};
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].room, "dm-b");
    EXPECT_EQ(placed[0].title, row("dm-b").value("title").toString());
    EXPECT_FALSE(placed[0].video);
    EXPECT_EQ(placed[0].count, 2);
}

TEST_F(ChatHomeModelTest, FetchedRoomsAreOrderedDrawnAndKeptInTheSnapshot)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    // Team first, then by the last message; the group without one last; the foreign room absent.
    EXPECT_EQ(ids(), QStringList({"team-T1", "dm-b", "group-1"}));
    const QVariantMap team = row("team-T1");
    EXPECT_EQ(team.value("title"), QStringLiteral("Общий · Отдел"));
    EXPECT_EQ(team.value("preview"), QStringLiteral("Вы: Планёрка в 9"));
    EXPECT_EQ(team.value("time"), QStringLiteral("8:00"));
    EXPECT_EQ(team.value("unread"), false);
    const QVariantMap boris = row("dm-b");
    EXPECT_EQ(boris.value("title"), QStringLiteral("Борис"));
    EXPECT_EQ(boris.value("account"), QStringLiteral("acc-b"));
    EXPECT_EQ(boris.value("preview"), QStringLiteral("Привет! Смета готова?"));
    EXPECT_EQ(boris.value("time"), QStringLiteral("10:00"));
    EXPECT_EQ(boris.value("unread"), true);
    const QVariantMap group = row("group-1");
    EXPECT_EQ(group.value("title"), QStringLiteral("Смета · 2"));
    EXPECT_EQ(group.value("preview"), QStringLiteral("Нет сообщений"));
    EXPECT_EQ(group.value("time"), QString());
    EXPECT_EQ(group.value("isLast"), true);
    EXPECT_EQ(boris.value("isLast"), false);

    ASSERT_TRUE(chatRoomsSnapshot());
    EXPECT_EQ(chatRoomsSnapshot()->rooms, list.rooms());
    EXPECT_EQ(chatRoomsSnapshot()->names.value("acc-b"), QStringLiteral("Борис"));

    // Seeing the room (10:00 and a second) takes its dot away as one row change.
    QSignalSpy reset(list.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changedRows(list.rows(), &QAbstractItemModel::dataChanged);
    SettingsSuite::standard()->setValue(QStringLiteral("chatSeen-dm-b"), 1797760801.0);
    EXPECT_EQ(row("dm-b").value("unread"), false);
    EXPECT_EQ(changedRows.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    // A list made again in the same run starts from the snapshot.
    ChatHomeModel again;
    EXPECT_FALSE(again.loading());
    EXPECT_EQ(again.rooms(), list.rooms());
    EXPECT_EQ(again.rows()->count(), 3);
}

TEST_F(ChatHomeModelTest, ChipsAndSearch)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    QSignalSpy reset(list.rows(), &QAbstractItemModel::modelReset);
    list.selectFilter("direct");
    EXPECT_EQ(ids(), QStringList({"dm-b"}));
    list.selectFilter("groups");
    EXPECT_EQ(ids(), QStringList({"team-T1", "group-1"}));
    list.selectFilter("calls"); // no such chip here
    EXPECT_EQ(list.filterKey(), QStringLiteral("groups"));
    // The search ignores the chip.
    list.setQuery("бор");
    EXPECT_EQ(ids(), QStringList({"team-T1", "dm-b"})); // Борис is a member of the team room
    EXPECT_FALSE(list.showsNoMatch());
    list.setQuery("zz");
    EXPECT_EQ(ids(), QStringList());
    EXPECT_TRUE(list.showsNoMatch());
    EXPECT_EQ(ChatHomeModel::noMatchText(), QStringLiteral("Ничего не нашлось"));
    list.setQuery("   ");
    EXPECT_FALSE(list.showsNoMatch());
    EXPECT_EQ(ids(), QStringList({"team-T1", "group-1"}));
    EXPECT_EQ(reset.count(), 0);
    QStringList on;
    for (const QVariant &chip : list.filters())
        if (chip.toMap().value("on").toBool())
            on << chip.toMap().value("title").toString();
    EXPECT_EQ(on, QStringList({"Группы"}));
}

TEST_F(ChatHomeModelTest, TheCallsChipShowsTheHistoryWhileTheCallsPageIsOffered)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    UnseenMissedCalls::shared()->setCount(0);
    const auto chipKeys = [&] {
        QStringList keys;
        for (const QVariant &chip : list.filters())
            keys << chip.toMap().value("key").toString();
        return keys;
    };
    const auto callsDot = [&] {
        for (const QVariant &chip : list.filters())
            if (chip.toMap().value("key") == QLatin1String("calls"))
                return chip.toMap().value("dot").toBool();
        return false;
    };
    ASSERT_FALSE(ChatHomeModel::callsOffered());
    EXPECT_EQ(chipKeys(), QStringList({"all", "direct", "groups"}));

    // The registry offers only a view whose file is there.
    QTemporaryDir folder;
    QFile file(folder.filePath("Page.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QUrl page = QUrl::fromLocalFile(file.fileName());
    ViewRegistry::shared()->add(QStringLiteral("desk.calls"), page);
    EXPECT_EQ(chipKeys(), QStringList({"all", "direct", "groups", "calls"}));
    EXPECT_FALSE(callsDot());
    // The dot follows the unseen missed calls, and no other chip has one.
    QSignalSpy changed(&list, &ChatHomeModel::changed);
    UnseenMissedCalls::shared()->setCount(2);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(callsDot());
    for (const QVariant &chip : list.filters()) {
        if (chip.toMap().value("key") != QLatin1String("calls")) {
            EXPECT_FALSE(chip.toMap().value("dot").toBool());
        }
    }

    // Under the chip: no rooms, the history, no action row and no empty card.
    ASSERT_FALSE(ids().isEmpty());
    list.selectFilter("calls");
    EXPECT_EQ(list.filterKey(), QStringLiteral("calls"));
    EXPECT_EQ(ids(), QStringList());
    EXPECT_TRUE(list.showsCalls());
    EXPECT_EQ(list.callsView(), page);
    EXPECT_FALSE(list.showsActions());
    EXPECT_FALSE(list.showsEmpty());
    EXPECT_FALSE(list.showsNewGroup());
    // A search hides the history and finds rooms of every kind.
    list.setQuery("бор");
    EXPECT_FALSE(list.showsCalls());
    EXPECT_EQ(ids(), QStringList({"team-T1", "dm-b"}));
    list.setQuery("");
    EXPECT_TRUE(list.showsCalls());

    // The page withdrawn: the chip goes and the list shows every room again.
    ViewRegistry::shared()->add(QStringLiteral("desk.calls"), {});
    EXPECT_EQ(list.filterKey(), QStringLiteral("all"));
    EXPECT_FALSE(list.showsCalls());
    EXPECT_EQ(chipKeys(), QStringList({"all", "direct", "groups"}));
    EXPECT_EQ(ids().size(), 3);
    UnseenMissedCalls::shared()->setCount(0);
}

TEST_F(ChatHomeModelTest, TheSupportChipLeadsTheOwnerToTheInboxAndEverybodyElseToTheChat)
{
    me = registered();
    list.setCloud(cloud.get());
    list.setNav(&nav);
    const auto chipKeys = [&] {
        QStringList keys;
        for (const QVariant &chip : list.filters())
            keys << chip.toMap().value("key").toString();
        return keys;
    };
    ASSERT_FALSE(ChatHomeModel::supportOffered());
    EXPECT_EQ(chipKeys(), QStringList({"all", "direct", "groups"}));
    list.selectFilter("support"); // no such chip yet
    EXPECT_EQ(list.filterKey(), QStringLiteral("all"));

    QTemporaryDir folder;
    QFile file(folder.filePath("Chat.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ViewRegistry::shared()->add(QStringLiteral("cover.support"), QUrl::fromLocalFile(file.fileName()));
    EXPECT_EQ(chipKeys(), QStringList({"all", "direct", "groups", "support"}));
    list.selectFilter("support");
    EXPECT_TRUE(list.showsSupport());
    EXPECT_FALSE(list.showsActions());
    list.setQuery("бор");
    EXPECT_FALSE(list.showsSupport());
    list.setQuery("");

    // Everybody else: the chat, the unseen answers as the count.
    nav.setSupportUnread(2);
    nav.setSupportWaiting(5);
    EXPECT_EQ(list.supportRowMap().value("title"), QStringLiteral("Поддержка Дунмара"));
    EXPECT_EQ(list.supportRowMap().value("count"), 2);
    list.openSupport();
    EXPECT_TRUE(nav.supportOpen());
    EXPECT_FALSE(nav.supportInboxOpen());
    nav.setSupportOpen(false);

    // The back end marks the account as the support owner's: the inbox, the waiting as the count.
    backend.supportOwner = me;
    QSignalSpy changed(&list, &ChatHomeModel::changed);
    settle(cloud->refreshAccount());
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(list.supportRowMap().value("title"), QStringLiteral("Ответы пользователям"));
    EXPECT_EQ(list.supportRowMap().value("subtitle"), QStringLiteral("Ждут ответа: 5"));
    EXPECT_EQ(list.supportRowMap().value("count"), 5);
    list.openSupport();
    EXPECT_TRUE(nav.supportInboxOpen());
    EXPECT_FALSE(nav.supportOpen());

    // The chat withdrawn: the chip goes and the list is back under "Все".
    ViewRegistry::shared()->add(QStringLiteral("cover.support"), {});
    EXPECT_EQ(list.filterKey(), QStringLiteral("all"));
    EXPECT_FALSE(list.showsSupport());
}

TEST_F(ChatHomeModelTest, ARoomToOpenWaitsForTheLoadThatFindsIt)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    list.setNav(&nav);
    nav.chatRoomToOpen = QStringLiteral("dm-later");
    settle(list.loadRooms());
    EXPECT_FALSE(list.roomOpen());
    EXPECT_EQ(nav.chatRoomToOpen, QStringLiteral("dm-later"));

    backend.rooms.insert("dm-later", QJsonObject{{"title", "x"}, {"kind", "direct"}, {"members", QJsonArray{me, "acc-v"}}});
    settle(list.loadRooms());
    ASSERT_TRUE(list.roomOpen());
    EXPECT_EQ(list.open()->id, QStringLiteral("dm-later"));
    EXPECT_EQ(list.openRoom().value("title"), QStringLiteral("Вера"));
    EXPECT_TRUE(nav.chatRoomToOpen.isEmpty());

    // Closing the cover loads the list again.
    const int before = backend.count("chatRooms");
    QSignalSpy loaded(&list, &ChatHomeModel::loaded);
    list.closeRoom();
    EXPECT_FALSE(list.roomOpen());
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_EQ(backend.count("chatRooms"), before + 1);
}

TEST_F(ChatHomeModelTest, ARequestByNameOpensTheDirectRoomOrNamesTheMissingPerson)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    list.setNav(&nav);
    nav.setChatWith(QStringLiteral("БОРИС"));
    settle(list.loadRooms());
    ASSERT_TRUE(list.roomOpen());
    EXPECT_EQ(list.open()->id, QStringLiteral("dm-b"));
    EXPECT_TRUE(nav.chatWith().isEmpty());
    EXPECT_FALSE(list.showsMissing());

    closeAndSettle();
    nav.setChatWith(QStringLiteral("Смета")); // a group of that title is not a direct room
    settle(list.loadRooms());
    EXPECT_TRUE(list.showsMissing());
    EXPECT_EQ(list.missingTitle(), QStringLiteral("С Смета ещё нет переписки"));
    list.setQuery("см");
    EXPECT_FALSE(list.showsMissing());
}

TEST_F(ChatHomeModelTest, ARequestByPersonOpensTheirRoomOrOneMadeForTheNickname)
{
    me = registered();
    seedRooms();
    backend.accounts["acc-g"].profile.insert("name", QStringLiteral("Глеб"));
    backend.accounts["acc-g"].nick = QStringLiteral("gleb");
    list.setCloud(cloud.get());
    list.setNav(&nav);
    std::optional<QVariantMap> target;
    nav.takeChatTarget = [&] { return std::exchange(target, std::nullopt); };

    // A room with the account opens.
    target = QVariantMap{{"account", "acc-b"}, {"name", "Борис"}};
    settle(list.loadRooms());
    ASSERT_TRUE(list.roomOpen());
    EXPECT_EQ(list.open()->id, QStringLiteral("dm-b"));
    EXPECT_FALSE(target);

    // No room yet, but a nickname: the back end makes one; it goes second and opens.
    closeAndSettle();
    target = QVariantMap{{"account", "acc-g"}, {"name", "Глеб"}, {"nick", "gleb"}};
    settle(list.loadRooms());
    ASSERT_TRUE(list.roomOpen());
    const QString made = QStringLiteral("dm:") + std::min(me, QStringLiteral("acc-g")) + u':'
                         + std::max(me, QStringLiteral("acc-g"));
    EXPECT_EQ(list.open()->id, made);
    EXPECT_EQ(ids(), QStringList({"team-T1", made, "dm-b", "group-1"}));
    EXPECT_FALSE(list.showsMissing());

    // Neither a room nor a nickname: the person's name fills the card.
    closeAndSettle();
    target = QVariantMap{{"account", "acc-z"}, {"name", "Зоя"}};
    settle(list.loadRooms());
    EXPECT_TRUE(list.showsMissing());
    EXPECT_EQ(list.missingTitle(), QStringLiteral("С Зоя ещё нет переписки"));
}

TEST_F(ChatHomeModelTest, OnlyADeletionFrameReloads)
{
    me = registered();
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    const int before = backend.count("chatRooms");
    QSignalSpy loaded(&list, &ChatHomeModel::loaded);
    list.handleRealtimeEvent(QJsonObject{{"type", "chat"}, {"room", "dm-b"}});
    list.handleRealtimeEvent(QJsonObject{{"type", "chatReact"}});
    list.handleRealtimeEvent(QJsonObject{{"type", "typing"}});
    list.handleRealtimeEvent(QJsonObject{{"type", 7}});
    list.handleRealtimeEvent(QJsonObject{});
    list.handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", "dm-b"}});
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(backend.count("chatRooms"), before + 1);
}

TEST_F(ChatHomeModelTest, AFailedFetchKeepsTheRoomsAndTheSnapshot)
{
    me = registered();
    seedRooms();
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    const auto snapshot = chatRoomsSnapshot();
    backend.rooms.clear();
    backend.failNext(500, 10);
    settle(list.loadRooms());
    EXPECT_FALSE(list.loading());
    EXPECT_EQ(ids(), QStringList({"team-T1", "dm-b", "group-1"}));
    EXPECT_EQ(chatRoomsSnapshot(), snapshot);
}

} // namespace
} // namespace dunmar
