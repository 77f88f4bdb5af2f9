#include "platform/WallTime.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QDateTime utc(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

} // namespace

TEST(WallTime, GapsGiveTheNextExistingTimeAndOverlapsTheFirst)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone santiago("America/Santiago");
    ASSERT_TRUE(berlin.isValid());
    ASSERT_TRUE(santiago.isValid());
    struct Case {
        const char *what;
        QDate date;
        QTime time;
        QTimeZone zone;
        QDateTime expected;
    } cases[] = {
        {"plain winter time", QDate(2027, 1, 10), QTime(9, 0), berlin, utc(2027, 1, 10, 8)},
        {"plain summer time", QDate(2026, 7, 1), QTime(9, 0), berlin, utc(2026, 7, 1, 7)},
        // 28 Mar 2027: 02:00 CET jumps to 03:00 CEST (01:00 UTC).
        {"skipped 02:30", QDate(2027, 3, 28), QTime(2, 30), berlin, utc(2027, 3, 28, 1)},
        {"skipped 02:00", QDate(2027, 3, 28), QTime(2, 0), berlin, utc(2027, 3, 28, 1)},
        {"01:59 before the gap", QDate(2027, 3, 28), QTime(1, 59), berlin, utc(2027, 3, 28, 0, 59)},
        {"03:00 after the gap", QDate(2027, 3, 28), QTime(3, 0), berlin, utc(2027, 3, 28, 1)},
        // 25 Oct 2026: 03:00 CEST falls back to 02:00 CET; 02:30 is 00:30 and 01:30 UTC.
        {"repeated 02:30", QDate(2026, 10, 25), QTime(2, 30), berlin, utc(2026, 10, 25, 0, 30)},
        {"03:00 after the overlap", QDate(2026, 10, 25), QTime(3, 0), berlin, utc(2026, 10, 25, 2)},
        // 6 Sep 2026: midnight (-04) jumps to 01:00 (-03), at 04:00 UTC.
        {"skipped midnight", QDate(2026, 9, 6), QTime(0, 0), santiago, utc(2026, 9, 6, 4)},
        {"skipped 00:40", QDate(2026, 9, 6), QTime(0, 40), santiago, utc(2026, 9, 6, 4)},
        {"01:00 after it", QDate(2026, 9, 6), QTime(1, 0), santiago, utc(2026, 9, 6, 4)},
        // 4 Apr 2027: midnight (-03) falls back to 23:00 (-04) on 3 Apr.
        {"repeated 23:30", QDate(2027, 4, 3), QTime(23, 30), santiago, utc(2027, 4, 4, 2, 30)},
        {"UTC", QDate(2026, 3, 29), QTime(2, 30), QTimeZone::utc(), utc(2026, 3, 29, 2, 30)},
    };
    for (const Case &c : cases) {
        const QDateTime got = wallTime(c.date, c.time, c.zone);
        EXPECT_TRUE(got.isValid()) << c.what;
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.toUTC().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(got.timeZone(), c.zone) << c.what;
    }
    EXPECT_FALSE(wallTime(QDate(), QTime(9, 0), berlin).isValid());
    EXPECT_FALSE(wallTime(QDate(2027, 1, 1), QTime(), berlin).isValid());
    EXPECT_FALSE(wallTime(QDate(2027, 1, 1), QTime(9, 0), QTimeZone()).isValid());
}

// The start of a day without a midnight is its first moment.
TEST(WallTime, StartOfADayWithoutMidnight)
{
    const QTimeZone santiago("America/Santiago");
    EXPECT_EQ(QDate(2026, 9, 6).startOfDay(santiago), utc(2026, 9, 6, 4));
    EXPECT_EQ(QDate(2026, 9, 5).startOfDay(santiago), utc(2026, 9, 5, 4));
}
