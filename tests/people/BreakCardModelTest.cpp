#include "people/BreakCardModel.h"

#include "CloudTestSupport.h"
#include "mascot/MascotLife.h"
#include "tasks/WorkSchedule.h"

#include <QTimeZone>

namespace dunmar {
namespace {

class BreakCardModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        clock->setNow(QDateTime(QDate(2026, 6, 1), QTime(9, 5), QTimeZone::utc()));
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
    }
    MascotLife life{settings()};
    WorkScheduleStore schedule{settings()};
};

TEST_F(BreakCardModelTest, TheLineSaysWhoSeesTheBreak)
{
    BreakCardModel card(&life, &schedule);
    card.setCloud(cloud.get());
    EXPECT_EQ(card.explanation(), QStringLiteral("Помощник уйдёт за кофе вместе с вами"));
    card.setShowPresence(false);
    EXPECT_EQ(card.explanation(), QStringLiteral("Помощник уйдёт за кофе вместе с вами")); // no account: whatever the switch
    registered();
    EXPECT_EQ(card.explanation(), QStringLiteral("«В сети» скрыто — перерыв видите только вы"));
    card.setShowPresence(true);
    EXPECT_EQ(card.explanation(), QStringLiteral("Коллеги увидят чашку на вашем кружке и когда вы вернётесь"));
}

TEST_F(BreakCardModelTest, TheBreakRowFollowsTheMascotLife)
{
    BreakCardModel card(&life, &schedule);
    const QVariantList durations = BreakCardModel::durations();
    ASSERT_EQ(durations.size(), 3);
    EXPECT_EQ(durations[0].toMap().value("label"), QStringLiteral("15 мин"));
    EXPECT_EQ(durations[0].toMap().value("symbol"), QStringLiteral("cup.and.saucer"));
    EXPECT_EQ(durations[2].toMap().value("minutes"), 60);
    EXPECT_EQ(durations[2].toMap().value("symbol"), QString());

    EXPECT_FALSE(card.onBreak());
    card.takeBreak(30);
    EXPECT_TRUE(card.onBreak());
    EXPECT_EQ(card.breakLine(), QStringLiteral("На перерыве до 12:35")); // 9:05 UTC is 12:05 in Moscow
    card.endBreak();
    EXPECT_FALSE(card.onBreak());
    EXPECT_EQ(card.breakLine(), QString());

    // Away asleep: the durations, not the break row.
    life.setAway(MascotLife::Away::sleep, clock->now().addSecs(3600));
    EXPECT_FALSE(card.onBreak());
}

TEST_F(BreakCardModelTest, TheScheduleLineFollowsTheStore)
{
    BreakCardModel card(&life, &schedule);
    int changes = 0;
    QObject::connect(&card, &BreakCardModel::changed, [&] { ++changes; });
    const QString before = card.scheduleLine();
    EXPECT_TRUE(before.endsWith(QStringLiteral(", 9:00–18:00"))) << before.toStdString();
    schedule.apply({2, 3, 4, 5, 6, 7}, 600, 1140);
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(card.scheduleLine().endsWith(QStringLiteral(", 10:00–19:00"))) << card.scheduleLine().toStdString();
    EXPECT_NE(card.scheduleLine(), before);
}

} // namespace
} // namespace dunmar
