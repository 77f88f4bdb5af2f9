#include "app/AppLifecycle.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

NotificationRequest withInfo(const QVariantMap &info, const QString &body = {})
{
    NotificationRequest r;
    r.identifier = "n";
    r.body = body;
    r.userInfo = info;
    return r;
}

class NotificationTapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standard.setValue("onboarded", true);
        lifecycle.attachNotifications(center);
        model.setScreen(AppScreen::of(AppScreen::Kind::Settings));
        model.setPlanTab(PlanTab::Value::Text);
    }
    // The route runs on the next turn of the loop.
    void tap(const NotificationRequest &r)
    {
        center.tap(r);
        test::pause(20);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    AppModel model{&standard, &group};
    AppLifecycle lifecycle{&model};
    RecordingNotificationCenter center;
};

} // namespace

TEST(NotificationTap, VideoCalls)
{
    struct Case {
        QVariantMap info;
        QString body;
        bool video;
    } cases[] = {
        {{{"video", true}}, "", true},
        {{{"video", false}}, "🎥 Звонок", false},
        {{}, "🎥 Звонок от Анны", true},
        {{{"video", "yes"}}, "Звонок", false},
        {{{"video", "yes"}}, "🎥", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLifecycle::isVideoCallNotification(withInfo(c.info, c.body)), c.video) << c.body.toStdString();
}

TEST_F(NotificationTapTest, AMeetingOpensItsPlanAndTheRouteStillRuns)
{
    const QString id = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";
    tap(withInfo({{"meeting", id}, {"open", "team"}}));
    // The route sets the main screen after the plan: both ran, in that order.
    EXPECT_EQ(model.planTab(), PlanTab::Value::Plan);
    EXPECT_EQ(model.tab(), AppTab::Value::Team);
    EXPECT_EQ(model.screen(), AppScreen::of(AppScreen::Kind::App));

    model.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    tap(withInfo({{"meeting", id}}));
    EXPECT_EQ(model.screen(), AppScreen::plan(QUuid(id)));
}

TEST_F(NotificationTapTest, ATapBringsTheWindowForwardWhateverItCarries)
{
    int forward = 0;
    lifecycle.bringForward = [&forward] { ++forward; };
    tap(withInfo({{"open", "chat:R"}}));
    EXPECT_EQ(forward, 1);
    tap(withInfo({}));
    EXPECT_EQ(forward, 2);
}

TEST_F(NotificationTapTest, BadOrMissingValuesCountAsAbsent)
{
    tap(withInfo({{"meeting", "not-a-uuid"}}));
    EXPECT_EQ(model.screen().kind, AppScreen::Kind::Settings);
    EXPECT_EQ(model.planTab(), PlanTab::Value::Text);
    tap(withInfo({{"meeting", 7}, {"open", 3}}));
    EXPECT_EQ(model.screen().kind, AppScreen::Kind::Settings);
    tap(withInfo({{"meeting", "not-a-uuid"}, {"open", "chat:R"}}));
    EXPECT_TRUE(model.chatOpen());
    EXPECT_EQ(model.chatRoomToOpen(), "R");
}

TEST_F(NotificationTapTest, ACallArrivingWhileRunningIsNotShown)
{
    center.add(withInfo({{"open", "call:42"}, {"ticket", "T"}}));
    NotificationRequest chat = withInfo({{"open", "chat:7"}});
    chat.identifier = "chat";
    center.add(chat);
    center.deliverDue(clock->now());
    ASSERT_EQ(center.deliveredRequests.size(), 1);
    EXPECT_EQ(center.deliveredRequests[0].identifier, "chat");
    EXPECT_EQ(model.screen().kind, AppScreen::Kind::Settings);
}
