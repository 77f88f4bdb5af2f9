#include "model/AppModel.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class AppModelTest : public ::testing::Test
{
protected:
    std::unique_ptr<AppModel> model(bool onboarded = true)
    {
        standard.setValue("onboarded", onboarded);
        return std::make_unique<AppModel>(&standard, &group);
    }
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
};

} // namespace

TEST_F(AppModelTest, FreshModelAfterOnboarding)
{
    auto m = model();
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_EQ(m->tab(), AppTab::Value::Plans);
    EXPECT_EQ(m->desk(), AppDesk::of(AppDesk::Kind::Tab));
    EXPECT_EQ(m->planTab(), PlanTab::Value::Plan);
    EXPECT_FALSE(m->sheet().shown());
    EXPECT_FALSE(m->alert().shown());
    EXPECT_FALSE(m->notice().shown());
    EXPECT_FALSE(m->showReminders() || m->showProjects() || m->chatOpen() || m->askOpen() || m->importingCall());
    EXPECT_TRUE(m->openPerson().isNull() && m->openProject().isNull());
    EXPECT_EQ(m->supportWaiting(), 0);
    EXPECT_FALSE(m->supportCounted);
    EXPECT_EQ(model(false)->screen().kind, AppScreen::Kind::Onboarding);
}

TEST_F(AppModelTest, NoticeClearsTwoPointTwoSecondsAfterTheLastCall)
{
    auto m = model();
    const int waiting = clock->pendingCount(); // the model's own timers (the mood's hours)
    m->showNotice("checkmark", "Сохранено");
    const QUuid first = m->notice().id;
    clock->advance(1000);
    m->showNotice("checkmark", "Сохранено");
    EXPECT_NE(m->notice().id, first) << "the same text gets a new id";
    clock->advance(2199); // 3.2 s after the first call, just before 2.2 s after the second
    EXPECT_TRUE(m->notice().shown());
    clock->advance(1);
    EXPECT_FALSE(m->notice().shown());
    EXPECT_EQ(clock->pendingCount(), waiting);
}

TEST_F(AppModelTest, DismissedNoticeLeavesNoPendingClear)
{
    auto m = model();
    const int waiting = clock->pendingCount();
    m->showNotice("checkmark", "Сохранено");
    m->dismissNotice();
    EXPECT_FALSE(m->notice().shown());
    EXPECT_EQ(clock->pendingCount(), waiting);
}

TEST_F(AppModelTest, CloseSheet)
{
    auto m = model();
    bool showsResult = true;
    m->voiceShowsResult = [&] { return showsResult; };

    m->openSheet(AppSheet::Kind::Voice);
    m->closeSheet();
    EXPECT_EQ(m->sheet().kind, AppSheet::Kind::Voice) << "a result stays up";
    showsResult = false;
    m->closeSheet();
    EXPECT_FALSE(m->sheet().shown());

    m->openSheet(AppSheet::Kind::Reminder, "x-apple-id");
    EXPECT_EQ(m->sheet().reminder, "x-apple-id");
    m->closeSheet();
    EXPECT_FALSE(m->sheet().shown());

    QSignalSpy spy(m.get(), &AppModel::sheetChanged);
    m->closeSheet();
    EXPECT_EQ(spy.count(), 1) << "re-setting the absent value still notifies";
}

TEST_F(AppModelTest, ActivationRefreshGaps)
{
    auto m = model();
    QSignalSpy spy(m.get(), &AppModel::activationRefresh);
    m->sceneBecameActive(false);
    EXPECT_EQ(spy.count(), 1);
    clock->advance(30'000);
    m->sceneBecameActive(false);
    EXPECT_EQ(spy.count(), 1) << "within 60 s";
    m->sceneBecameActive(true);
    EXPECT_EQ(spy.count(), 2) << "from the background after more than 5 s";
    clock->advance(5'000);
    m->sceneBecameActive(true);
    EXPECT_EQ(spy.count(), 2) << "exactly 5 s is not more than 5 s";
}

TEST_F(AppModelTest, DeskAndRawValues)
{
    auto m = model();
    m->setScreen(AppScreen::of(AppScreen::Kind::Settings));
    const QUuid board = QUuid::createUuid();
    m->showDesk(AppDesk::board(board));
    EXPECT_EQ(m->screen().kind, AppScreen::Kind::App);
    EXPECT_EQ(m->desk(), AppDesk::board(board));

    EXPECT_EQ(AppTab::fromRaw("team"), AppTab::Value::Team);
    EXPECT_FALSE(AppTab::fromRaw("Team").has_value());
    EXPECT_FALSE(AppTab::fromRaw("").has_value());
    EXPECT_EQ(AppTab::raw(AppTab::Value::Reminders), "reminders");
    EXPECT_EQ(PlanTab::all(), (QList<PlanTab::Value>{PlanTab::Value::Plan, PlanTab::Value::Summary, PlanTab::Value::Text}));
}

TEST_F(AppModelTest, ConstructionClearsTheShortcutTriggers)
{
    group.setValue("trigger.lock", true);
    auto m = model();
    EXPECT_FALSE(group.contains("trigger.lock"));
}
