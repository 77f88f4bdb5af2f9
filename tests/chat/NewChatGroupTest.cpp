#include "chat/ChatHomeModel.h"
#include "chat/NewChatGroupModel.h"

#include "cloud/CloudTestSupport.h"
#include "cloud/DunmarCloud.h"
#include "kit/Navigation.h"
#include "messenger/ChatRoomsSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace dunmar {
namespace {

TEST(NewChatGroup, TheTitleLosesOnlySpacesAndTabsAtItsEnds)
{
    struct Case {
        QString typed, trimmed;
    } cases[] = {
        {QStringLiteral("  Продажи\t "), QStringLiteral("Продажи")},
        {QStringLiteral(" \t "), QString()},
        {QStringLiteral("\nПродажи\n"), QStringLiteral("\nПродажи\n")},
        {QStringLiteral(" Отдел  продаж "), QStringLiteral("Отдел  продаж")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NewChatGroupModel::trimmedTitle(c.typed), c.trimmed) << c.typed.toStdString();
}

TEST(NewChatGroup, CandidatesAreEveryoneButMeInPlainOrder)
{
    NewChatGroupModel group;
    group.setMe(QStringLiteral("me"));
    group.setNames({{"me", "Я"}, {"a1", "анна"}, {"a2", "Анна"}, {"a3", "Zoe"}, {"a4", "bob"}, {"a5", ""}});
    QStringList order;
    for (const QVariant &row : group.candidateRows())
        order << row.toMap().value("name").toString() + u'/' + row.toMap().value("letter").toString();
    EXPECT_EQ(order, (QStringList{"/", "Zoe/Z", "bob/B", "Анна/А", "анна/А"}));
}

TEST(NewChatGroup, TheButtonNeedsATitleAndSomeoneTicked)
{
    NewChatGroupModel group;
    group.setMe(QStringLiteral("me"));
    group.setNames({{"me", "Я"}, {"b", "Борис"}});
    EXPECT_EQ(group.caption(), QStringLiteral("Участники · 0"));
    group.setTitle(QStringLiteral("   "));
    group.toggle(QStringLiteral("b"));
    EXPECT_EQ(group.caption(), QStringLiteral("Участники · 1"));
    EXPECT_FALSE(group.ready());
    group.setTitle(QStringLiteral(" Продажи"));
    EXPECT_TRUE(group.canCreate());
    group.toggle(QStringLiteral("b"));
    EXPECT_TRUE(group.picked().isEmpty());
    EXPECT_EQ(group.caption(), QStringLiteral("Участники · 0"));
    EXPECT_FALSE(group.canCreate());
    EXPECT_EQ(group.createLabel(), QStringLiteral("Создать группу"));
}

class NewChatGroupCreate : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        ChatRoomsSnapshot::shared()->clear();
    }
    void TearDown() override { ChatRoomsSnapshot::shared()->clear(); }
    void prepare(NewChatGroupModel &group, const QString &title)
    {
        group.setCloud(cloud.get());
        group.setNav(&nav);
        group.setMe(me);
        group.setNames({{me, "Я"}, {"acc-b", "Борис"}, {"acc-v", "Вера"}});
        group.setTitle(title);
        group.toggle(QStringLiteral("acc-b"));
        group.toggle(QStringLiteral("acc-v"));
    }
    QString me;
    Navigation nav;
};

TEST_F(NewChatGroupCreate, CreatingSendsTheTrimmedTitleAndHandsOverTheRoom)
{
    me = registered();
    NewChatGroupModel group;
    prepare(group, QStringLiteral("  Продажи\t"));
    QList<cloud::ChatRoom> created;
    QObject::connect(&group, &NewChatGroupModel::createdRoom, [&created](const cloud::ChatRoom &r) { created << r; });
    group.create();
    EXPECT_TRUE(group.saving());
    EXPECT_EQ(group.createLabel(), QStringLiteral("Создаю…"));
    EXPECT_FALSE(group.canCreate());
    QSignalSpy changed(&group, &NewChatGroupModel::changed);
    group.create(); // ignored while saving
    while (group.saving() && changed.wait(10'000)) {
    }
    EXPECT_FALSE(group.saving());
    ASSERT_EQ(created.count(), 1);
    const cloud::ChatRoom room = created.first();
    EXPECT_EQ(room.title, QStringLiteral("Продажи"));
    EXPECT_EQ(room.kind, QStringLiteral("group"));
    EXPECT_EQ(backend.count(QStringLiteral("chatGroupCreate")), 1);
    const QJsonObject body = QJsonDocument::fromJson(backend.last(QStringLiteral("chatGroupCreate"))->body).object();
    EXPECT_EQ(body.value("title").toString(), QStringLiteral("Продажи"));
    QStringList members;
    for (const QJsonValue &m : body.value("members").toArray())
        members << m.toString();
    members.sort();
    EXPECT_EQ(members, (QStringList{"acc-b", "acc-v"}));
}

TEST_F(NewChatGroupCreate, AFailureShowsWhyAndKeepsTheInput)
{
    struct Case {
        const char *what;
        bool account;
        QString notice;
    } cases[] = {
        {"no account", false, QStringLiteral("Группа не создалась")},
        {"refused", true, QStringLiteral("Сервис временно недоступен")},
    };
    backend.failingOps.insert(QStringLiteral("chatGroupCreate"));
    for (const Case &c : cases) {
        if (c.account)
            me = registered();
        NewChatGroupModel group;
        prepare(group, QStringLiteral("Продажи"));
        QSignalSpy created(&group, &NewChatGroupModel::created);
        settle(group.createNow());
        EXPECT_EQ(created.count(), 0) << c.what;
        EXPECT_EQ(nav.notice().text, c.notice) << c.what;
        EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle")) << c.what;
        EXPECT_EQ(group.title(), QStringLiteral("Продажи")) << c.what;
        EXPECT_EQ(group.picked().size(), 2) << c.what;
        EXPECT_TRUE(group.canCreate()) << c.what;
    }
}

class ChatHomeGroupsTest : public NewChatGroupCreate
{
};

TEST_F(ChatHomeGroupsTest, ACreatedGroupGoesSecondAndOpensHalfASecondLater)
{
    me = registered();
    backend.accounts["acc-b"].profile.insert("name", QStringLiteral("Борис"));
    backend.rooms.insert("dm-b", QJsonObject{{"title", "Борис"}, {"kind", "direct"}, {"members", QJsonArray{me, "acc-b"}}});
    backend.rooms.insert("dm-c", QJsonObject{{"title", "Вера"}, {"kind", "direct"}, {"members", QJsonArray{me, "acc-c"}}});
    ChatHomeModel list;
    list.setCloud(cloud.get());
    list.setNav(&nav);
    settle(list.loadRooms());
    ASSERT_EQ(list.rooms().size(), 2);
    EXPECT_TRUE(list.showsNewGroup());
    list.selectFilter(QStringLiteral("direct"));
    EXPECT_FALSE(list.showsNewGroup());
    list.selectFilter(QStringLiteral("groups"));
    EXPECT_TRUE(list.showsNewGroup());

    list.openNewGroup();
    EXPECT_TRUE(list.newGroupOpen());
    cloud::ChatRoom group;
    group.id = QStringLiteral("group-9");
    group.title = QStringLiteral("Продажи");
    group.kind = QStringLiteral("group");
    const QString first = list.rooms().first().id;
    list.groupCreated(group);
    EXPECT_FALSE(list.newGroupOpen());
    ASSERT_EQ(list.rooms().size(), 3);
    EXPECT_EQ(list.rooms().at(0).id, first);
    EXPECT_EQ(list.rooms().at(1).id, QStringLiteral("group-9"));
    clock->advance(499);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.open());
    clock->advance(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list.open());
    EXPECT_EQ(list.open()->id, QStringLiteral("group-9"));
}

TEST_F(ChatHomeGroupsTest, NoOneElseKnownMeansNoNewGroupButton)
{
    me = registered();
    ChatHomeModel list;
    list.setCloud(cloud.get());
    settle(list.loadRooms());
    // The names hold the user alone.
    EXPECT_FALSE(list.showsNewGroup());
}

TEST(ChatInvite, OnlyAnHttpsLinkOfTheWebHostsIsOffered)
{
    struct Case {
        const char *text;
        bool offered;
    } cases[] = {
        {"https://dunmar.app/m/CHATAAAA", true},
        {"https://www.dunmar.app/m/X", true},
        {"https://api.dunmar.app/m/X", true},
        {"http://dunmar.app/m/X", false},
        {"https://dunmar.app.evil.example/m/X", false},
        {"https://evil.example/m/X", false},
        {"https://user@dunmar.app/m/X", false},
        {"https://dunmar.app:8443/m/X", false},
        {"javascript:alert(1)", false},
        {"dunmar://chat?code=X", false},
        {"", false},
        {"https://dun mar.app/x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatHomeModel::inviteLink(QString::fromUtf8(c.text)).has_value(), c.offered) << c.text;
}

TEST_F(ChatHomeGroupsTest, AForeignLinkIsNeverOfferedAndTheGoodOneStays)
{
    me = registered();
    ChatHomeModel list;
    list.setCloud(cloud.get());
    list.setNav(&nav);
    EXPECT_EQ(list.inviteTitle(), QStringLiteral("Пригласить"));

    backend.inviteUrl = QStringLiteral("https://evil.example/m/1");
    QSignalSpy invite(&list, &ChatHomeModel::inviteChanged);
    list.startInvite();
    EXPECT_EQ(list.inviteTitle(), QStringLiteral("Готовлю ссылку…"));
    while (list.inviting() && invite.wait(10'000)) {
    }
    EXPECT_FALSE(list.inviting());
    EXPECT_TRUE(list.inviteUrl().isEmpty());
    EXPECT_EQ(list.inviteTitle(), QStringLiteral("Пригласить"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Нет связи с облаком"));

    backend.inviteUrl.reset();
    settle(list.createInvite());
    EXPECT_TRUE(list.inviteUrl().startsWith(QStringLiteral("https://dunmar.app/m/CHAT")));
    EXPECT_EQ(list.inviteTitle(), QStringLiteral("Отправить"));

    // A later failure leaves the ready link alone.
    const QString ready = list.inviteUrl();
    backend.failingOps.insert(QStringLiteral("chatInvite"));
    settle(list.createInvite());
    EXPECT_EQ(list.inviteUrl(), ready);
}

TEST_F(ChatHomeGroupsTest, WithoutAnAccountTheInvitationFailsAtOnce)
{
    ChatHomeModel list;
    list.setCloud(cloud.get());
    list.setNav(&nav);
    settle(list.createInvite());
    EXPECT_EQ(backend.count(QStringLiteral("chatInvite")), 0);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Нет связи с облаком"));
    EXPECT_TRUE(list.inviteUrl().isEmpty());
}

} // namespace
} // namespace dunmar
