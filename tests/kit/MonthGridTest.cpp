#include "kit/MonthGridModel.h"

#include "platform/Clock.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class KitMonthGridTest : public ::testing::Test
{
protected:
    void SetUp() override { clock->setNow(QDateTime(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc())); }
    ScopedVirtualClock clock;
};

QVariantMap dayOf(const MonthGridModel &grid, int day)
{
    return grid.days()[day - 1].toMap();
}

} // namespace

TEST_F(KitMonthGridTest, WeeksBeginOnTheDayAsked)
{
    MonthGridModel grid;
    const struct {
        QDate month;
        int weekStart, blanks;
        const char *firstHead;
    } cases[] = {
        {QDate(2026, 3, 1), 7, 0, "Вс"},  // 1 March 2026 is a Sunday
        {QDate(2026, 3, 1), 1, 6, "Пн"},
        {QDate(2027, 2, 1), 7, 1, "Вс"},  // 1 February 2027 is a Monday
        {QDate(2026, 4, 15), 7, 3, "Вс"}, // 1 April 2026 is a Wednesday
        {QDate(2026, 4, 15), 1, 2, "Пн"},
    };
    for (const auto &c : cases) {
        grid.setWeekStart(c.weekStart);
        grid.setMonth(c.month);
        EXPECT_EQ(grid.blanks(), c.blanks) << c.month.toString().toStdString() << " " << c.weekStart;
        EXPECT_EQ(grid.weekdays().front(), QString::fromUtf8(c.firstHead));
        EXPECT_EQ(grid.weekdays().size(), 7);
    }
    grid.setWeekStart(7);
    EXPECT_EQ(grid.weekdays(), QStringList({"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"}));
    EXPECT_EQ(grid.days().size(), 30); // April
    EXPECT_EQ(dayOf(grid, 30).value("name").toString(), QString::fromUtf8("30 апреля 2026"));
}

TEST_F(KitMonthGridTest, TodayChosenDayAndPastDays)
{
    MonthGridModel grid;
    grid.setMonth(QDate(2026, 3, 1));
    grid.setSelected(QDate(2026, 3, 20));
    EXPECT_TRUE(dayOf(grid, 11).value("today").toBool());
    EXPECT_FALSE(dayOf(grid, 12).value("today").toBool());
    EXPECT_TRUE(dayOf(grid, 20).value("selected").toBool());
    EXPECT_FALSE(dayOf(grid, 11).value("selected").toBool());
    EXPECT_TRUE(dayOf(grid, 10).value("past").toBool());
    EXPECT_FALSE(dayOf(grid, 10).value("pickable").toBool());
    EXPECT_TRUE(dayOf(grid, 11).value("pickable").toBool());
    grid.setPastPickable(true);
    EXPECT_TRUE(dayOf(grid, 10).value("pickable").toBool());
    EXPECT_TRUE(grid.canPick(QDate(2025, 1, 1)));
}

TEST_F(KitMonthGridTest, TheCursorWalksDaysAndMonths)
{
    MonthGridModel grid;
    grid.setMonth(QDate(2026, 3, 1));
    // Starts on today, the shown month holding it and no chosen day.
    EXPECT_EQ(grid.cursorDay(), QDate(2026, 3, 11));
    grid.moveCursor(0);
    EXPECT_TRUE(dayOf(grid, 11).value("cursor").toBool());
    grid.moveCursor(-7);
    EXPECT_EQ(grid.cursor(), QDate(2026, 3, 4));
    grid.moveCursor(-7); // into February: the month follows
    EXPECT_EQ(grid.cursor(), QDate(2026, 2, 25));
    EXPECT_EQ(grid.month().month(), 2);
    grid.moveCursorMonths(1);
    EXPECT_EQ(grid.cursor(), QDate(2026, 3, 25));
    EXPECT_EQ(grid.month().month(), 3);

    // Starts on the chosen day when that is shown; a month on from 31 January
    // is the last of February.
    MonthGridModel chosen;
    chosen.setMonth(QDate(2027, 1, 5));
    chosen.setSelected(QDate(2027, 1, 31));
    chosen.moveCursorMonths(1);
    EXPECT_EQ(chosen.cursor(), QDate(2027, 2, 28));
    chosen.moveCursor(1);
    EXPECT_EQ(chosen.cursor(), QDate(2027, 3, 1));
    EXPECT_EQ(chosen.month().month(), 3);

    // A day chosen (by mouse) takes the cursor back to it.
    chosen.setSelected(QDate(2027, 3, 20));
    EXPECT_FALSE(chosen.cursor().isValid());
    chosen.moveCursor(2);
    EXPECT_EQ(chosen.cursor(), QDate(2027, 3, 22));

    // Neither today nor a chosen day shown: the month's first day.
    MonthGridModel away;
    away.setMonth(QDate(2026, 9, 17));
    EXPECT_EQ(away.cursorDay(), QDate(2026, 9, 1));
}
