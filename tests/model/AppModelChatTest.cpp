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

cloud::ChatRoom room(QString id, std::optional<QString> sender, std::optional<QDateTime> at)
{
    cloud::ChatRoom r;
    r.id = std::move(id);
    r.kind = QStringLiteral("direct");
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

TEST_F(AppModelChatTest, WithoutATeamTheRefreshSetsZeroAndAsksNothing)
{
    m->setChatUnread(3);
    m->refreshTeamChat();
    EXPECT_EQ(m->chatUnread(), 0);
    // The sidebar's port reaches the same refresh.
    m->setChatUnread(2);
    ASSERT_TRUE(m->nav()->teamChatRefresh);
    m->nav()->teamChatRefresh();
    EXPECT_EQ(m->chatUnread(), 0);
}

} // namespace
