#include "kit/MonthGridModel.h"
#include "reminders/ReminderRow.h"

#include "platform/Clock.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class MonthGridTest : public ::testing::Test
{
protected:
    void SetUp() override { clock->setNow(QDateTime(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc())); }
    ScopedVirtualClock clock;
};

} // namespace

TEST_F(MonthGridTest, BlanksDaysAndTitle)
{
    MonthGridModel grid;
    const struct {
        QDate month;
        int blanks;
        int days;
        const char *title;
    } cases[] = {
        {QDate(2027, 2, 10), 0, 28, "Февраль 2027"}, // begins on a Monday: four rows
        {QDate(2026, 3, 1), 6, 31, "Март 2026"},     // begins on a Sunday: six rows
        {QDate(2026, 1, 31), 3, 31, "Январь 2026"},
    };
    for (const auto &c : cases) {
        grid.setMonth(c.month);
        EXPECT_EQ(grid.blanks(), c.blanks);
        EXPECT_EQ(grid.days().size(), c.days);
        EXPECT_EQ(grid.title(), QString::fromUtf8(c.title));
        EXPECT_EQ((grid.blanks() + c.days + 6) / 7, c.blanks == 0 ? 4 : (c.blanks == 6 ? 6 : 5));
    }
    EXPECT_EQ(grid.weekdays().front(), QString::fromUtf8("Пн"));
}

TEST_F(MonthGridTest, MarksAndPicking)
{
    MonthGridModel grid;
    grid.setMonth(QDate(2026, 3, 20));
    grid.setSelected(QDate(2026, 4, 2));
    for (const QVariant &d : grid.days())
        EXPECT_FALSE(d.toMap()["selected"].toBool());
    grid.setSelected(QDate(2026, 3, 11));
    const auto today = grid.days()[10].toMap();
    EXPECT_TRUE(today["selected"].toBool());
    EXPECT_TRUE(today["today"].toBool());
    EXPECT_FALSE(today["past"].toBool());
    EXPECT_TRUE(grid.days()[9].toMap()["past"].toBool());
    EXPECT_TRUE(grid.canPick(QDate(2026, 3, 11)));
    EXPECT_FALSE(grid.canPick(QDate(2026, 3, 10)));
}

TEST_F(MonthGridTest, SteppingAndSwipes)
{
    MonthGridModel grid;
    grid.setMonth(QDate(2026, 1, 31));
    grid.step(1);
    EXPECT_EQ(grid.month(), QDate(2026, 2, 28));
    grid.step(1);
    EXPECT_EQ(grid.month(), QDate(2026, 3, 28));
    grid.step(-1);
    EXPECT_EQ(grid.month(), QDate(2026, 2, 28));
    EXPECT_EQ(MonthGridModel::swipeStep(-35), 0);
    EXPECT_EQ(MonthGridModel::swipeStep(-45), 1);
    EXPECT_EQ(MonthGridModel::swipeStep(50), -1);
}

TEST_F(MonthGridTest, ReminderRowDecisions)
{
    ReminderItem item;
    item.id = QStringLiteral("a");
    item.title = QStringLiteral("Позвонить");
    item.list = QStringLiteral("Работа");
    item.color = 0xFF0000;
    item.due = QDateTime(QDate(2026, 3, 10), QTime(9, 5), QTimeZone::utc());
    item.hasTime = true;
    struct Case {
        bool done, overdue, last;
        const char *role;
    } cases[] = {{false, false, false, "accent"}, {false, true, false, "overdue"}, {true, true, true, "muted"}};
    for (const auto &c : cases) {
        const auto row = reminderRowView(item, c.done, c.overdue, c.last, false);
        EXPECT_EQ(row["timeRole"].toString(), QString::fromLatin1(c.role));
        EXPECT_EQ(row["divider"].toBool(), !c.last);
        EXPECT_EQ(row["time"].toString(), QStringLiteral("09:05"));
        EXPECT_EQ(row["listColor"].toString(), QStringLiteral("#ff0000"));
        EXPECT_EQ(row["checkLabel"].toString(), c.done ? QString::fromUtf8("Снять отметку") : QString::fromUtf8("Отметить"));
    }
    item.hasTime = false;
    item.repeatRule = RepeatRule{RepeatRule::Unit::Week, 2};
    const auto row = reminderRowView(item, false, false, false, false);
    EXPECT_TRUE(row["time"].toString().isEmpty());
    EXPECT_EQ(row["repeatLabel"].toString(), QString::fromUtf8("раз в 2 недели"));
    EXPECT_EQ(archiveToggleText(0), QString::fromUtf8("Архив · 0"));
}
