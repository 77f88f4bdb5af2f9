#include "model/AppModel.h"

#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class RoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
        m->setScreen(AppScreen::of(AppScreen::Kind::Settings));
        m->setShowProjects(true);
        m->setDesk(AppDesk::of(AppDesk::Kind::Calls));
        NotificationCenter::setShared(std::make_unique<RecordingNotificationCenter>());
    }
    void TearDown() override { NotificationCenter::setShared(nullptr); }
    RecordingNotificationCenter &center() { return static_cast<RecordingNotificationCenter &>(NotificationCenter::shared()); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

} // namespace

TEST_F(RoutesTest, EachRouteSetsItsState)
{
    struct Case {
        const char *route;
        std::function<bool(AppModel &)> holds;
    } cases[] = {
        {"chat:R1", [](AppModel &a) { return a.chatOpen() && a.chatRoomToOpen == "R1"; }},
        {"chat:", [](AppModel &a) { return a.chatOpen() && a.chatRoomToOpen.isEmpty(); }},
        {"support", [](AppModel &a) { return a.supportOpen(); }},
        {"brief", [](AppModel &a) { return a.briefingOpen(); }},
        {"supportInbox", [](AppModel &a) { return a.supportInboxOpen(); }},
        {"team", [](AppModel &a) { return a.tab() == AppTab::Value::Team && a.showProjects(); }},
        {"tasks", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks && !a.showProjects(); }},
        {"weekReport",
         [](AppModel &a) {
             return a.tab() == AppTab::Value::Tasks && !a.showProjects() && a.desk() == AppDesk::of(AppDesk::Kind::Tab);
         }},
        {"Tasks", [](AppModel &a) { return a.tab() == AppTab::Value::Plans && a.showProjects(); }},
        {"recording", [](AppModel &a) { return !a.sheet().shown(); }},
    };
    for (const Case &c : cases) {
        SetUp();
        m->handleNotificationRoute(c.route, {}, false);
        EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App)) << c.route;
        EXPECT_TRUE(c.holds(*m)) << c.route;
    }
}

TEST_F(RoutesTest, ACallRouteLeavesTheScreen)
{
    m->handleNotificationRoute("call:42", "T", true);
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Settings));
}

TEST_F(RoutesTest, RecordingOpensTheVoiceSheetWhileTheFlowIsBusyOrShowsAResult)
{
    bool busy = true, result = false;
    m->voiceIsBusy = [&] { return busy; };
    m->voiceShowsResult = [&] { return result; };
    m->handleNotificationRoute("recording");
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
    m->setSheet(AppSheet::none());
    busy = false;
    result = true;
    m->handleNotificationRoute("recording");
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
}

TEST_F(RoutesTest, NoticeWithDetail)
{
    m->showNoticeWithDetail("mic", "Запись сохранена", "");
    EXPECT_EQ(m->notice().text, "Запись сохранена");
    m->showNoticeWithDetail("mic", "Запись сохранена", "3 мин");
    EXPECT_EQ(m->notice().text, "Запись сохранена · 3 мин");
    EXPECT_EQ(m->notice().icon, "mic");
}

TEST_F(RoutesTest, AFinishedAnalysisIsAnnouncedAndBringsTheResultBack)
{
    m->voiceShowsResult = [] { return true; };
    m->setSheet(AppSheet::of(AppSheet::Kind::Pick));
    const QUuid meeting = QUuid::createUuid();
    m->announceVoiceResult(VoiceKind::Meeting, "3 задачи", meeting);
    m->announceVoiceResult(VoiceKind::Note, "Купить хлеб");
    ASSERT_EQ(center().pending().size(), 2);
    const NotificationRequest a = center().pending()[0], b = center().pending()[1];
    EXPECT_EQ(a.title, "План готов");
    EXPECT_EQ(a.body, "3 задачи");
    EXPECT_EQ(a.userInfo, QVariantMap({{"meeting", meeting.toString(QUuid::WithoutBraces).toUpper()}}));
    EXPECT_FALSE(a.fireDate.isValid());
    EXPECT_TRUE(a.sound);
    EXPECT_EQ(b.title, "Заметка разобрана");
    EXPECT_EQ(b.userInfo, QVariantMap({{"open", "recording"}}));
    EXPECT_NE(a.identifier, b.identifier);
    EXPECT_EQ(a.identifier, a.identifier.toUpper());
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
}

TEST_F(RoutesTest, PushTokenWithoutABackEndStoresNothing)
{
    QCoro::waitFor(m->registerPushToken("00ff"));
    EXPECT_FALSE(standard.contains("pushToken"));
    EXPECT_FALSE(standard.contains("pushAccount"));
}

TEST_F(RoutesTest, AppLinksReachTheirScreens)
{
    struct Case {
        const char *url;
        std::function<bool(AppModel &)> holds;
    } cases[] = {
        {"dunmar://tasks", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks && !a.showProjects(); }},
        {"dunmar://today", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks; }},
        {"dunmar://reminders", [](AppModel &a) { return a.tab() == AppTab::Value::Reminders; }},
        {"dunmar://team", [](AppModel &a) { return a.tab() == AppTab::Value::Team; }},
        {"dunmar://messages", [](AppModel &a) { return a.chatOpen(); }},
        {"dunmar://assistant", [](AppModel &a) { return a.askOpen(); }},
        {"dunmar://developer",
         [](AppModel &a) { return a.desk() == AppDesk::of(AppDesk::Kind::Developer) && a.screen().kind == AppScreen::Kind::App; }},
        {"dunmar://plan/1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
         [](AppModel &a) { return a.screen() == AppScreen::plan(QUuid("1B4E28BA-2FA1-11D2-883F-0016D3CCA427")); }},
        {"dunmar://plan/nope", [](AppModel &a) { return a.screen().kind == AppScreen::Kind::Settings; }},
        {"dunmar://nothing", [](AppModel &a) { return a.screen().kind == AppScreen::Kind::Settings; }},
        {"https://example.org/tasks", [](AppModel &a) { return a.screen().kind == AppScreen::Kind::Settings; }},
    };
    for (const Case &c : cases) {
        SetUp();
        m->handleURL(QUrl(c.url));
        EXPECT_TRUE(c.holds(*m)) << c.url;
    }
}

TEST_F(RoutesTest, IntentHooksAreInstalledAndHoldTheModelWeakly)
{
    ASSERT_TRUE(IntentHooks::start && IntentHooks::control && IntentHooks::isAppActive && IntentHooks::log);
    EXPECT_FALSE(QCoro::waitFor(IntentHooks::start(VoiceKind::Note))) << "no voice flow: nothing starts";
    EXPECT_TRUE(QCoro::waitFor(IntentHooks::start(VoiceKind::Call)));
    m.reset();
    EXPECT_FALSE(QCoro::waitFor(IntentHooks::start(VoiceKind::Call))) << "the model is gone";
    QCoro::waitFor(IntentHooks::control(IntentCommand::Stop));
}

TEST_F(RoutesTest, PreferenceChangesAreForwardedOnALaterTurn)
{
    QSignalSpy changed(m.get(), &AppModel::changed);
    m->settings()->setMyName("Анна");
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(test::waitFor([&] { return changed.count() >= 1; }));
}
