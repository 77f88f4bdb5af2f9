#include "briefings/progress/DoneDays.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class DoneDaysFixture : public ::testing::Test
{
protected:
    QStringList stored() const { return suite.stringListValue("doneDays").value_or(QStringList{}); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite{"s", QDir(home.path()).filePath("s.json")};
};

QDateTime utcAt(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

} // namespace

// Counting starts today, or yesterday while today has nothing; a gap ends it.
TEST_F(DoneDaysFixture, TheCurrentStreakEndsTodayOrYesterday)
{
    const QDateTime now = utcAt(2026, 3, 16, 12);
    struct Case {
        QSet<QString> days;
        int streak;
    } cases[] = {
        {{}, 0},
        {{"2026-03-16", "2026-03-15", "2026-03-14", "2026-03-13", "2026-03-12"}, 5},
        {{"2026-03-15", "2026-03-14", "2026-03-13", "2026-03-12"}, 4},
        // Neither today nor yesterday: the earlier run does not count.
        {{"2026-03-14", "2026-03-13", "2026-03-12"}, 0},
        // The gap on the 14th ends the run.
        {{"2026-03-16", "2026-03-15", "2026-03-13", "2026-03-12"}, 2},
        // Across the month's end.
        {{"2026-03-01", "2026-02-28", "2026-02-27"}, 0},
        {{"no date", "2026-3-16", "2026-03-16"}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(currentStreak(now, c.days), c.streak) << QStringList(c.days.values()).join(",").toStdString();
    EXPECT_EQ(currentStreak(utcAt(2026, 3, 1, 12), {"2026-03-01", "2026-02-28", "2026-02-27"}), 3);
}

// The days are those of the user's zone: 22:30 UTC on 11 March is already
// 01:30 on the 12th in Moscow, still the 11th in London.
TEST_F(DoneDaysFixture, TheStreakFollowsTheUsersZone)
{
    const QDateTime now = utcAt(2026, 3, 11, 22, 30);
    struct Case {
        const char *zone;
        QSet<QString> days;
        int streak;
    } cases[] = {
        {"Europe/Moscow", {"2026-03-11", "2026-03-12"}, 2},
        {"Europe/London", {"2026-03-11", "2026-03-12"}, 1},
        {"Europe/Moscow", {"2026-03-09", "2026-03-10"}, 0},
        {"Europe/London", {"2026-03-09", "2026-03-10"}, 2},
        {"Asia/Tokyo", {"2026-03-11", "2026-03-12"}, 2},
        {"America/New_York", {"2026-03-11", "2026-03-10"}, 2},
    };
    for (const Case &c : cases) {
        clock->setTimeZone(QTimeZone(c.zone));
        EXPECT_EQ(currentStreak(now, c.days), c.streak) << c.zone;
    }

    clock->setNow(now);
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    markDoneDay(suite, now);
    clock->setTimeZone(QTimeZone("Europe/London"));
    markDoneDay(suite, now);
    EXPECT_EQ(stored(), QStringList({"2026-03-11", "2026-03-12"}));
}

TEST_F(DoneDaysFixture, TheBestStreakIsTheLongestRunOfCalendarDays)
{
    struct Case {
        QSet<QString> days;
        int best;
    } cases[] = {
        {{}, 0},
        {{"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-10", "2026-03-11"}, 3},
        {{"2025-12-30", "2025-12-31", "2026-01-01"}, 3},
        {{"2024-02-28", "2024-02-29", "2024-03-01"}, 3},
        {{"2026-02-28", "2026-03-01"}, 2},
        // What is no date is passed over, it neither joins nor breaks a run.
        {{"2026-03-01", "абв", "2026-3-2", "2026-03-02", ""}, 2},
        {{"нет"}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bestStreak(c.days), c.best) << QStringList(c.days.values()).join(",").toStdString();

    // A change of the clocks inside a run does not break it (Berlin springs
    // forward on 29 March 2026, falls back on 25 October).
    clock->setTimeZone(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(bestStreak({"2026-03-28", "2026-03-29", "2026-03-30", "2026-10-24", "2026-10-25"}), 3);
    EXPECT_EQ(currentStreak(QDateTime(QDate(2026, 3, 30), QTime(0, 30), QTimeZone("Europe/Berlin")),
                            {"2026-03-28", "2026-03-29", "2026-03-30"}),
              3);

    suite.setValue("doneDays", QStringList{"2026-03-10", "2026-03-11"});
    EXPECT_EQ(bestStreak(suite), 2);
}

// The clock stands at 16 December 2026, 09:00 UTC: 370 days before is
// 11 December 2025 (365 days back is 16 December 2025, five more the 11th).
TEST_F(DoneDaysFixture, MarkingKeepsOneKeyADayAndTrimsTo370Days)
{
    suite.setValue("doneDays", QStringList{"2025-12-10", "2025-12-11", "2026-06-01", "1999-x", "zzz"});
    markDoneDay(suite, clock->now());
    markDoneDay(suite, clock->now().addSecs(3600));
    EXPECT_EQ(stored(), QStringList({"2025-12-11", "2026-06-01", "2026-12-16", "zzz"}));

    // The cut is taken from the clock, not from the day being marked.
    markDoneDay(suite, utcAt(2025, 12, 1, 12));
    EXPECT_EQ(stored(), QStringList({"2025-12-11", "2026-06-01", "2026-12-16", "zzz"}));
    markDoneDay(suite, utcAt(2026, 12, 14, 12));
    EXPECT_EQ(stored(), QStringList({"2025-12-11", "2026-06-01", "2026-12-14", "2026-12-16", "zzz"}));

    // A day later the 11th falls out.
    clock->advance(24LL * 3600 * 1000);
    markDoneDay(suite, clock->now());
    EXPECT_EQ(stored(), QStringList({"2026-06-01", "2026-12-14", "2026-12-16", "2026-12-17", "zzz"}));
}

TEST_F(DoneDaysFixture, EveryWriteIsTold)
{
    QSignalSpy told(StreakNotice::shared(), &StreakNotice::streakChanged);
    markDoneDay(suite, clock->now());
    markDoneDay(suite, clock->now()); // nothing new, told all the same
    EXPECT_EQ(told.count(), 2);

    // The received set is stored as it is: sorted, nothing trimmed or added.
    saveDoneDays(suite, {"2026-12-01", "2019-01-01", "kein"});
    EXPECT_EQ(told.count(), 3);
    EXPECT_EQ(stored(), QStringList({"2019-01-01", "2026-12-01", "kein"}));
    saveDoneDays(suite, {});
    EXPECT_EQ(told.count(), 4);
    EXPECT_EQ(stored(), QStringList{});
    EXPECT_EQ(StreakNotice::name, QStringLiteral("dunmar.streakChanged"));
}

TEST_F(DoneDaysFixture, NoStoredDaysReadAsNone)
{
    EXPECT_TRUE(storedDoneDays(suite).isEmpty());
    EXPECT_EQ(bestStreak(suite), 0);
    EXPECT_EQ(currentStreak(clock->now(), storedDoneDays(suite)), 0);
    EXPECT_EQ(doneDayKey(QDate(2026, 1, 5)), QStringLiteral("2026-01-05"));
    EXPECT_EQ(doneDayFromKey("2026-01-05"), QDate(2026, 1, 5));
    EXPECT_FALSE(doneDayFromKey("2026-1-5").isValid());
    EXPECT_FALSE(doneDayFromKey("2026-02-30").isValid());
}
