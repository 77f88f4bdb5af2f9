// What the banner shows and does: the alert over the nudge, a helper's alert
// left alone, the figure and colours of each card, the swipe's edges, the
// hiding 12 s after the nudge card came on screen, and the alert's buttons
// over a real reminder.
#include "nudges/NudgeBannerModel.h"

#include "kit/Navigation.h"
#include "meetings/PlanStoreFixture.h"
#include "nudges/NudgeCenter.h"

using namespace dunmar;
using Card = NudgeBannerModel::Card;

namespace {

MascotNudge bannerNudge(const QString &id, bool urgent)
{
    MascotNudge n;
    n.id = id;
    n.icon = urgent ? QStringLiteral("flame") : QStringLiteral("checklist");
    n.text = QStringLiteral("Текст ") + id;
    n.button = QStringLiteral("Показать");
    n.action = MascotNudge::Action::of(MascotNudge::Action::Kind::Tasks);
    n.urgent = urgent;
    return n;
}

class NudgeBannerModelTest : public test::PlanStoreFixture
{
protected:
    void SetUp() override
    {
        PlanStoreFixture::SetUp();
        SettingsSuite::standard()->remove(QStringLiteral("mascotStyle"));
        center = std::make_unique<NudgeCenter>(&nav, settings.get());
        banner.setStrict(false);
        banner.setCenter(center.get());
        banner.setNavigation(&nav);
    }
    void TearDown() override
    {
        SettingsSuite::standard()->remove(QStringLiteral("mascotStyle"));
        PlanStoreFixture::TearDown();
    }
    void show(const MascotNudge &n)
    {
        center->present(n);
        clock->advance(NudgeCenter::presentDelayMs);
    }
    AppAlert alert(bool helper = false) const
    {
        return {QStringLiteral("r1"), QStringLiteral("15:30"), QStringLiteral("Полить цветы"), helper};
    }

    Navigation nav;
    std::unique_ptr<NudgeCenter> center;
    NudgeBannerModel banner;
};

} // namespace

TEST_F(NudgeBannerModelTest, TheAlertComesBeforeTheNudgeUnlessTheHelperTookIt)
{
    EXPECT_EQ(banner.card(), Card::None);
    show(bannerNudge(QStringLiteral("late-1"), true));
    EXPECT_EQ(banner.card(), Card::Nudge);
    nav.setAlert(alert(true));
    EXPECT_EQ(banner.card(), Card::Nudge) << "the helper shows that alert";
    nav.setAlert(alert());
    EXPECT_EQ(banner.card(), Card::Alert);
    EXPECT_EQ(banner.time(), QStringLiteral("15:30"));
    EXPECT_EQ(banner.text(), QStringLiteral("Полить цветы"));
    EXPECT_EQ(banner.mood(), QStringLiteral("surprised"));
    EXPECT_EQ(banner.icon(), QStringLiteral("bell.badge.fill"));
    nav.setAlert({});
    EXPECT_EQ(banner.card(), Card::Nudge);
    EXPECT_EQ(banner.text(), QStringLiteral("Текст late-1"));
}

TEST_F(NudgeBannerModelTest, FigureAndColoursOfEachCard)
{
    struct Case {
        bool strict;
        bool urgent;
        const char *mood;
        QColor outline, icon, button;
    };
    const QColor strictWarn(227, 174, 114, 102), mascotWarn(242, 184, 128, 102);
    const Case cases[] = {
        {false, true, "surprised", mascotWarn, QColor(242, 184, 128), QColor(242, 184, 128)},
        {false, false, "happy", QColor(93, 82, 148), QColor(210, 206, 253), QColor(145, 132, 217)},
        {true, true, "surprised", strictWarn, QColor(227, 174, 114), QColor(227, 174, 114)},
        {true, false, "happy", QColor(48, 80, 143), QColor(185, 204, 244), QColor(92, 134, 216)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.strict << c.urgent);
        banner.setStrict(c.strict);
        show(bannerNudge(c.urgent ? QStringLiteral("u") : QStringLiteral("c"), c.urgent));
        EXPECT_EQ(banner.mood(), QString::fromLatin1(c.mood));
        EXPECT_EQ(banner.outline().rgba(), c.outline.rgba());
        EXPECT_EQ(banner.iconColor(), c.icon);
        EXPECT_EQ(banner.buttonFill(), c.button);
        EXPECT_EQ(banner.cardFill(), c.strict ? QColor(20, 27, 42) : QColor(27, 29, 41));
        EXPECT_EQ(banner.caption(), c.strict ? QColor(255, 255, 255) : QColor(22, 24, 38));
    }
    MascotNudge proud = bannerNudge(QStringLiteral("p"), true);
    proud.mood = MascotMood::Proud;
    show(proud);
    EXPECT_EQ(banner.mood(), QStringLiteral("proud"));
}

TEST_F(NudgeBannerModelTest, WithMascotsHiddenTheSymbolShows)
{
    show(bannerNudge(QStringLiteral("a"), false));
    EXPECT_TRUE(banner.mascotShown());
    SettingsSuite::standard()->setValue(QStringLiteral("mascotStyle"), QStringLiteral("none"));
    show(bannerNudge(QStringLiteral("b"), false));
    EXPECT_FALSE(banner.mascotShown());
    EXPECT_EQ(banner.icon(), QStringLiteral("checklist"));
}

TEST_F(NudgeBannerModelTest, TheSwipesEdges)
{
    struct Case {
        qreal dx, dy;
        bool hides;
    };
    const Case cases[] = {{61, 0, true},  {-61, 0, true}, {60, 0, false}, {-60, 0, false},
                          {0, -21, true}, {0, -20, false}, {0, 400, false}, {30, 300, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        show(bannerNudge(QStringLiteral("n"), false));
        ASSERT_EQ(banner.card(), Card::Nudge);
        EXPECT_EQ(banner.dragEnded(c.dx, c.dy), c.hides);
        EXPECT_EQ(center->nudge().shown(), !c.hides);
        center->dismiss();
    }
    nav.setAlert(alert());
    EXPECT_FALSE(banner.dragEnded(200, 0)) << "the alert has no swipe";
}

TEST_F(NudgeBannerModelTest, TheNudgeHidesTwelveSecondsAfterItsCardCameOn)
{
    show(bannerNudge(QStringLiteral("n"), false));
    clock->advance(NudgeBannerModel::hideAfterMs - 1);
    EXPECT_TRUE(center->nudge().shown());
    clock->advance(1);
    EXPECT_FALSE(center->nudge().shown());

    // Under an alert the card is not on screen; its 12 s start once the alert goes.
    nav.setAlert(alert());
    show(bannerNudge(QStringLiteral("m"), false));
    clock->advance(20'000);
    EXPECT_EQ(banner.card(), Card::Alert);
    nav.setAlert({});
    ASSERT_EQ(banner.card(), Card::Nudge);
    clock->advance(NudgeBannerModel::hideAfterMs - 1);
    EXPECT_TRUE(center->nudge().shown());
    clock->advance(1);
    EXPECT_FALSE(center->nudge().shown());
}

TEST_F(NudgeBannerModelTest, TheButtonHidesTheNudgeAndOpensItsPlace)
{
    nav.setTab(AppTab::Value::Plans);
    show(bannerNudge(QStringLiteral("late-1"), true));
    banner.act();
    EXPECT_EQ(banner.card(), Card::None);
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    // The leaving card still holds what it showed.
    EXPECT_EQ(banner.face(), Card::Nudge);
    EXPECT_EQ(banner.text(), QStringLiteral("Текст late-1"));
}

TEST_F(NudgeBannerModelTest, TheAlertsButtonsAnswerTheReminder)
{
    openReminders();
    banner.setProperty("reminders", QVariant::fromValue(reminders.get()));
    banner.setProperty("meetings", QVariant::fromValue(meetings.get()));
    const auto id = reminders->add(QStringLiteral("Полить цветы"), {at(3, 11), 15 * 60 + 30, std::nullopt});
    ASSERT_TRUE(id);
    nav.setAlert({*id, QStringLiteral("15:30"), QStringLiteral("Полить цветы"), false});
    banner.snooze();
    EXPECT_EQ(banner.card(), Card::None);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Отложено · через 10 минут"));
    EXPECT_EQ(events->reminder(*id)->due, (events::DueDate{QDate(2026, 3, 11), QTime(15, 10)}));

    nav.setAlert({*id, QStringLiteral("15:10"), QStringLiteral("Полить цветы"), false});
    banner.complete();
    EXPECT_EQ(banner.card(), Card::None);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Готово · Полить цветы"));
    EXPECT_TRUE(events->reminder(*id)->completed);
}
