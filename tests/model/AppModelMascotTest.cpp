// The mascot's day as the app model drives it: the start and the greeting on
// activation, and the praise for finished work.
#include "model/AppModel.h"

#include "mascot/MascotLife.h"
#include "platform/SettingsSuite.h"
#include "AppModelFixture.h"

#include <QTimeZone>

using namespace dunmar;

namespace {

class AppModelMascotTest : public test::AppModelFixture
{
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        // Saturday, a day off of the default working week.
        clock->setNow(QDateTime(QDate(2026, 12, 19), QTime(11, 0), QTimeZone::utc()));
        life()->dismiss();
        SettingsSuite::standard()->remove(QStringLiteral("life.dayoff"));
    }
    static MascotLife *life() { return MascotLife::shared(); }
};

TEST_F(AppModelMascotTest, AnActivationStartsTheClockAndGreetsTwoAndAHalfSecondsLater)
{
    model->sceneBecameActive(false);
    EXPECT_TRUE(life()->started());
    clock->advance(2499);
    EXPECT_EQ(life()->lineText(), QString());
    clock->advance(1);
    EXPECT_TRUE(MascotLife::dayOffLines(false).contains(life()->lineText())) << life()->lineText().toStdString();
    EXPECT_EQ(life()->mood(), MascotMood::Wink);

    // Once a day: the next activation greets no more.
    life()->dismiss();
    model->sceneBecameActive(true);
    clock->advance(2500);
    EXPECT_EQ(life()->lineText(), QString());
}

TEST_F(AppModelMascotTest, ComingBackToTheMainScreenMayBringARemark)
{
    model->sceneBecameActive(false);
    model->nav()->setScreen(AppScreen::of(AppScreen::Kind::Settings));
    QCoreApplication::processEvents();
    EXPECT_EQ(life()->lineText(), QString());
    model->nav()->setScreen(AppScreen::of(AppScreen::Kind::App));
    EXPECT_EQ(life()->lineText(), QString()); // after the change has gone through
    QCoreApplication::processEvents();
    EXPECT_TRUE(MascotLife::dayOffLines(false).contains(life()->lineText())) << life()->lineText().toStdString();
}

TEST_F(AppModelMascotTest, FinishedWorkReachesTheMascot)
{
    for (int i = 0; i < 3; ++i) {
        model->celebrateDone();
        clock->advance(1000);
    }
    const QStringList praise{QStringLiteral("Вот это темп!"), QStringLiteral("Три подряд! Огонь"),
                             QStringLiteral("Так держать, я записываю")};
    EXPECT_TRUE(praise.contains(life()->lineText())) << life()->lineText().toStdString();
}

TEST_F(AppModelMascotTest, OpeningTheMessagesWhileTheCupIsOfferedWalksItOver)
{
    // No offer: the messages page starts nothing.
    model->nav()->setDesk(AppDesk::of(AppDesk::Kind::Messages));
    clock->advance(800);
    EXPECT_FALSE(life()->walk().has_value());

    model->nav()->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    life()->setOffering(true);
    model->nav()->setDesk(AppDesk::of(AppDesk::Kind::Calls));
    EXPECT_TRUE(life()->offering());
    model->nav()->setDesk(AppDesk::of(AppDesk::Kind::Messages));
    EXPECT_FALSE(life()->offering());
    // The line goes, then 0.7 s later the walk sets off and heads for the pane.
    clock->advance(720);
    EXPECT_EQ(life()->walk(), std::optional<double>(0.0));
    clock->advance(30);
    EXPECT_EQ(life()->walk(), std::optional<double>(1.0));
}

TEST_F(AppModelMascotTest, TheDemoOpensItsPagesAndItsRepliesTheirTabs)
{
    const struct {
        const char *key;
        AppDesk::Kind desk;
    } pages[] = {
        {"laptop", AppDesk::Kind::Messages},
        {"talk", AppDesk::Kind::Assistant},
        {"bob", AppDesk::Kind::Briefing},
        {"jokes", AppDesk::Kind::Tab},
    };
    for (const auto &c : pages) {
        SCOPED_TRACE(c.key);
        model->nav()->setDesk(AppDesk::of(AppDesk::Kind::Calls));
        life()->playDemo(QString::fromUtf8(c.key));
        clock->advance(1600);
        EXPECT_EQ(model->nav()->desk().kind, c.desk);
        life()->stopDemo();
    }

    const struct {
        const char *key;
        const char *reply;
        AppTab::Value tab;
    } replies[] = {
        {"meeting", "Записать", AppTab::Value::Plans},
        {"burning", "Показать", AppTab::Value::Tasks},
    };
    for (const auto &c : replies) {
        SCOPED_TRACE(c.key);
        model->nav()->setDesk(AppDesk::of(AppDesk::Kind::Calls));
        model->nav()->setTab(AppTab::Value::Team);
        model->nav()->setShowReminders(true);
        life()->playDemo(QString::fromUtf8(c.key));
        for (const LifeChoice &choice : life()->choices())
            if (choice.title == QString::fromUtf8(c.reply))
                life()->choose(choice.id);
        EXPECT_EQ(model->nav()->desk().kind, AppDesk::Kind::Tab);
        EXPECT_EQ(model->nav()->tab(), c.tab);
        EXPECT_TRUE(life()->lineText().isEmpty());
        life()->stopDemo();
    }
    EXPECT_FALSE(model->nav()->showReminders());
}

} // namespace
