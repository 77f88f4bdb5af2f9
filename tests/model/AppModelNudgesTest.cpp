// The app model's nudge: absent at launch, checked 1.2 s after every
// activation (throttled refresh or not), shown 0.8 s after it was accepted,
// kept away by the user's switch, and its button routed.
#include "AppModelFixture.h"

#include "nudges/NudgeCenter.h"
#include "tasks/TaskStore.h"

#include <QSignalSpy>

using namespace dunmar;

namespace {

class AppModelNudges : public test::AppModelFixture
{
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        TaskItem t;
        t.title = QStringLiteral("Смета");
        t.dueDate = clock->now().addSecs(3600);
        model->tasks()->add({t});
    }
    bool remembered() const { return settings->contains(QStringLiteral("nudgeShown-today-1")); }
};

} // namespace

TEST_F(AppModelNudges, ShownTwoSecondsAfterAnActivation)
{
    EXPECT_FALSE(model->nudge().shown());
    QSignalSpy spy(model.get(), &AppModel::nudgeChanged);
    model->sceneBecameActive(false);
    clock->advance(AppModel::nudgeCheckDelayMs - 1);
    EXPECT_FALSE(remembered());
    clock->advance(1);
    EXPECT_TRUE(remembered());
    clock->advance(NudgeCenter::presentDelayMs - 1);
    EXPECT_FALSE(model->nudge().shown());
    clock->advance(1);
    EXPECT_EQ(model->nudge().id, QStringLiteral("today-1"));
    EXPECT_EQ(model->nudge().text, QStringLiteral("На сегодня 1 дело: «Смета»"));
    EXPECT_EQ(spy.count(), 1);

    model->setTab(AppTab::Value::Plans);
    model->performNudge(model->nudge());
    EXPECT_FALSE(model->nudge().shown());
    EXPECT_EQ(model->tab(), AppTab::Value::Tasks);
}

TEST_F(AppModelNudges, EveryActivationChecksEvenWhenItsRefreshIsNotDue)
{
    model->sceneBecameActive(false);
    clock->advance(3'000);
    ASSERT_TRUE(model->nudge().shown());
    model->nudges()->dismiss();
    // Past the 3 h cool-down the same nudge comes back.
    clock->advance(3 * 3600 * 1000 - 3'000 + 1'000);
    model->sceneBecameActive(false);
    clock->advance(3'000);
    EXPECT_TRUE(model->nudge().shown());
    model->nudges()->dismiss();
    TaskItem t;
    t.title = QStringLiteral("Письмо");
    t.dueDate = clock->now().addSecs(600);
    model->tasks()->add({t});
    // 10 s on the refresh is not due; the check runs all the same.
    clock->advance(10'000);
    model->sceneBecameActive(false);
    clock->advance(3'000);
    EXPECT_EQ(model->nudge().id, QStringLiteral("today-2"));
}

TEST_F(AppModelNudges, TheSwitchKeepsThemAway)
{
    // On unless the key holds false.
    settings->setValue(QStringLiteral("nudges"), QStringLiteral("нет"));
    EXPECT_TRUE(UserSettings(settings.get()).nudges());
    settings->setValue(QStringLiteral("nudges"), false);
    EXPECT_FALSE(UserSettings(settings.get()).nudges());

    model->settings()->setNudges(false);
    model->sceneBecameActive(false);
    clock->advance(3'000);
    EXPECT_FALSE(model->nudge().shown());
    EXPECT_FALSE(remembered());
}

// A meeting 20 minutes ahead outranks the task; its button opens the brief.
TEST_F(AppModelNudges, AMeetingNudgeOpensItsBrief)
{
    model->startServices();
    const auto review = model->calendar()->addEvent(QStringLiteral("Обзор"), clock->now().addSecs(20 * 60), 30, {});
    ASSERT_TRUE(review);
    ASSERT_TRUE(settle([&] { return model->calendar()->upcomingCount() == 1; }));
    model->sceneBecameActive(false);
    ASSERT_TRUE(settle([&] { return model->nudge().shown(); }));
    EXPECT_EQ(model->nudge().id, QStringLiteral("meeting-") + review->id);
    EXPECT_FALSE(model->briefEvent());
    model->performNudge(model->nudge());
    ASSERT_TRUE(model->briefEvent());
    EXPECT_EQ(model->briefEvent()->id, review->id);

    // The meeting went before its button was pressed: the nudge hides, nothing opens.
    model->setBriefEvent(std::nullopt);
    MascotNudge gone = model->nudge();
    gone.id = QStringLiteral("meeting-gone");
    gone.action = MascotNudge::Action::meeting(QStringLiteral("gone"));
    model->presentNudge(gone);
    clock->advance(NudgeCenter::presentDelayMs);
    ASSERT_TRUE(model->nudge().shown());
    model->performNudge(model->nudge());
    EXPECT_FALSE(model->nudge().shown());
    EXPECT_FALSE(model->briefEvent());
}
