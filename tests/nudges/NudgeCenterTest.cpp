// The check after an activation, the presentation 0.8 s later and what each
// action opens, in virtual time over a task due today.
#include "nudges/NudgeCenter.h"

#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class NudgeCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()));
        TaskItem t;
        t.title = QStringLiteral("Смета");
        t.dueDate = clock->now().addSecs(3600);
        data.openTasks = {t};
        data.schedule = WorkSchedule::defaults();
        center.enabled = [this] { return on; };
        center.sources = [this] { return data; };
        center.openBrief = [this](const QString &id) { briefs << id; };
    }
    // Lets the presentation delay pass.
    void settle() { clock->advance(NudgeCenter::presentDelayMs); }
    static MascotNudge withAction(MascotNudge::Action action)
    {
        MascotNudge n;
        n.id = QStringLiteral("x");
        n.text = QStringLiteral("x");
        n.action = std::move(action);
        return n;
    }

    ScopedVirtualClock clock;
    test::ScopedHome home;
    SettingsSuite settings{QStringLiteral("test"), home.path() + QStringLiteral("/settings.json")};
    Navigation nav;
    NudgeCenter center{&nav, &settings};
    NudgeSources data;
    bool on = true;
    QStringList briefs;
};

} // namespace

TEST_F(NudgeCenterTest, AnAcceptedNudgeShowsEightTenthsOfASecondLater)
{
    int changes = 0;
    QObject::connect(&center, &NudgeCenter::nudgeChanged, [&] { ++changes; });
    ASSERT_TRUE(center.check());
    EXPECT_EQ(settings.numberValue(QStringLiteral("nudgeShown-today-1")),
              std::optional<double>(double(clock->now().toSecsSinceEpoch())));
    clock->advance(NudgeCenter::presentDelayMs - 1);
    EXPECT_FALSE(center.nudge().shown());
    clock->advance(1);
    EXPECT_EQ(center.nudge().id, QStringLiteral("today-1"));
    EXPECT_EQ(changes, 1);
    // The next activation within the cool-down changes nothing.
    EXPECT_FALSE(center.check());
}

TEST_F(NudgeCenterTest, TheGateKeepsNudgesAwayAndRemembersNothing)
{
    struct Case {
        const char *what;
        bool on;
        AppScreen screen;
        AppSheet sheet;
    };
    const Case cases[] = {
        {"switched off", false, AppScreen::of(AppScreen::Kind::App), AppSheet::none()},
        {"a meeting plan", true, AppScreen::plan(QUuid::createUuid()), AppSheet::none()},
        {"the settings", true, AppScreen::of(AppScreen::Kind::Settings), AppSheet::none()},
        {"onboarding", true, AppScreen::of(AppScreen::Kind::Onboarding), AppSheet::none()},
        {"a sheet", true, AppScreen::of(AppScreen::Kind::App), AppSheet::of(AppSheet::Kind::Voice)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        on = c.on;
        nav.setScreen(c.screen);
        nav.setSheet(c.sheet);
        EXPECT_FALSE(center.check());
        settle();
        EXPECT_FALSE(center.nudge().shown());
        EXPECT_FALSE(settings.contains(QStringLiteral("nudgeShown-today-1")));
    }
}

TEST_F(NudgeCenterTest, ANewerNudgeReplacesTheShownOne)
{
    ASSERT_TRUE(center.check());
    settle();
    data.openTasks << data.openTasks.first();
    ASSERT_TRUE(center.check());
    settle();
    EXPECT_EQ(center.nudge().id, QStringLiteral("today-2"));
}

TEST_F(NudgeCenterTest, EachActionHidesTheNudgeAndOpensItsPlace)
{
    using Kind = MascotNudge::Action::Kind;
    const QUuid person = QUuid::createUuid();

    nav.setTab(AppTab::Value::Plans);
    nav.setShowProjects(true);
    center.present(withAction(MascotNudge::Action::of(Kind::Tasks)));
    settle();
    ASSERT_TRUE(center.nudge().shown());
    center.perform(center.nudge());
    EXPECT_FALSE(center.nudge().shown());
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    EXPECT_FALSE(nav.showProjects());

    center.perform(withAction(MascotNudge::Action::of(Kind::Team)));
    EXPECT_EQ(nav.tab(), AppTab::Value::Team);
    center.perform(withAction(MascotNudge::Action::of(Kind::Reminders)));
    EXPECT_EQ(nav.tab(), AppTab::Value::Reminders);
    center.perform(withAction(MascotNudge::Action::openPerson(person)));
    EXPECT_EQ(nav.openPerson(), person);
    center.perform(withAction(MascotNudge::Action::meeting(QStringLiteral("e1"))));
    EXPECT_EQ(briefs, QStringList{QStringLiteral("e1")});
    center.perform(withAction(MascotNudge::Action::of(Kind::Dismiss)));
    EXPECT_EQ(nav.tab(), AppTab::Value::Reminders);
    EXPECT_FALSE(center.nudge().shown());
}
