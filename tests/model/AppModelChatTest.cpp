#include "model/AppModel.h"

#include "cloud/DunmarCloud.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

cloud::ChatRoom room(QString id, std::optional<QString> sender, std::optional<QDateTime> at,
                     QString kind = QStringLiteral("team"))
{
    cloud::ChatRoom r;
    r.id = std::move(id);
    r.kind = std::move(kind);
    r.lastSender = std::move(sender);
    r.lastAt = std::move(at);
    r.lastText = at ? std::optional<QString>(QStringLiteral("текст")) : std::nullopt;
    return r;
}

class AppModelChatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChatRoomsSnapshot::shared()->clear();
        standard.setValue("onboarded", true);
        standard.setValue(DunmarCloud::accountKey, QStringLiteral("me"));
        m = std::make_unique<AppModel>(&standard, &group);
    }
    void TearDown() override { ChatRoomsSnapshot::shared()->clear(); }
    void fetched(QList<cloud::ChatRoom> rooms) { ChatRoomsSnapshot::shared()->set({rooms, {}, QStringLiteral("me")}); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

const QDateTime at10(QDate(2026, 12, 20), QTime(10, 0), QTimeZone::utc()); // 1 797 760 800 s

TEST_F(AppModelChatTest, EveryFetchedListCountsUnseenRoomsFromOthers)
{
    m->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    m->setTab(AppTab::Value::Tasks);
    // Unread: "a" (another sender); not: "own", "none" (no message), "seen" (seen at 10:00).
    standard.setValue(QStringLiteral("chatSeen-seen"), 1797760800.0);
    fetched({room("a", QString("b"), at10), room("own", QString("me"), at10), room("none", QString("b"), std::nullopt),
             room("seen", QString("b"), at10)});
    EXPECT_EQ(m->chatUnread(), 1);
    EXPECT_EQ(m->notice().text, QStringLiteral("Новое в чате команды"));
    EXPECT_EQ(m->notice().icon, QStringLiteral("bubble.left.and.bubble.right.fill"));

    // Seeing the room lowers the count at once, without a notice.
    m->nav()->dismissNotice();
    standard.setValue(QStringLiteral("chatSeen-a"), 1797760900.0);
    EXPECT_EQ(m->chatUnread(), 0);
    EXPECT_FALSE(m->notice().shown());

    // A rise while the messenger's page is up shows no notice.
    m->setDesk(AppDesk::of(AppDesk::Kind::Messages));
    fetched({room("a", QString("b"), at10.addSecs(600)), room("c", QString("b"), at10)});
    EXPECT_EQ(m->chatUnread(), 2);
    EXPECT_FALSE(m->notice().shown());

    // A fall shows none either.
    m->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    fetched({room("c", QString("b"), at10)});
    EXPECT_EQ(m->chatUnread(), 1);
    EXPECT_FALSE(m->notice().shown());
}

// The notice names the team's chat only while nothing but team rooms is unread.
TEST_F(AppModelChatTest, TheNoticeNamesTheTeamOnlyForTeamRooms)
{
    struct Case {
        const char *what;
        QList<cloud::ChatRoom> rooms;
        const char *notice;
    };
    const QList<Case> cases{
        {"a direct room", {room("d", QString("b"), at10, "direct")}, "Новое сообщение"},
        {"a group", {room("g", QString("b"), at10, "group")}, "Новое сообщение"},
        {"the team's room", {room("t", QString("b"), at10)}, "Новое в чате команды"},
        {"the team's and a direct one", {room("t", QString("b"), at10), room("d", QString("b"), at10, "direct")},
         "Новое сообщение"},
        {"the team's, a read direct one", {room("t", QString("b"), at10), room("d", QString("me"), at10, "direct")},
         "Новое в чате команды"},
    };
    m->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    m->setTab(AppTab::Value::Tasks);
    for (const Case &c : cases) {
        m->setChatUnread(0);
        m->nav()->dismissNotice();
        fetched(c.rooms);
        EXPECT_EQ(m->notice().text, QString::fromUtf8(c.notice)) << c.what;
    }
}

// Without a back end the refresh asks nothing and keeps the count.
TEST_F(AppModelChatTest, WithoutABackEndTheRefreshKeepsTheCount)
{
    m->setChatUnread(3);
    m->refreshTeamChat();
    EXPECT_EQ(m->chatUnread(), 3);
    ASSERT_TRUE(m->nav()->teamChatRefresh);
    m->nav()->teamChatRefresh();
    EXPECT_EQ(m->chatUnread(), 3);
}

} // namespace
