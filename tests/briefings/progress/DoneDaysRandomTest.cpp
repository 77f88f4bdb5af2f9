// Done days come from other devices through the sync and from the stored
// preference: seeded sets of keys, runs of real days mixed with damaged and
// hostile texts, in several zones.
#include "briefings/progress/DoneDays.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dunmar;

namespace {

// A key of the stored form, checked without the code under test.
bool looksLikeDayKey(const QString &key)
{
    const QDate d = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() && d.toString(QStringLiteral("yyyy-MM-dd")) == key;
}

QSet<QString> randomDoneDays(test::Mutator &m, const QDate &today)
{
    QSet<QString> days;
    const int runs = m.below(5);
    for (int r = 0; r < runs; ++r) {
        const QDate end = today.addDays(-m.below(400));
        const int length = 1 + m.below(12);
        for (int i = 0; i < length; ++i)
            days.insert(end.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")));
    }
    const int damaged = m.below(4);
    for (int i = 0; i < damaged; ++i) {
        QString key = today.addDays(-m.below(30)).toString(QStringLiteral("yyyy-MM-dd"));
        switch (m.below(4)) {
        case 0: key[m.below(10)] = QChar(u'0' + m.below(40)); break;
        case 1: key.truncate(m.below(10)); break;
        case 2: key = m.hostileString(); break;
        default: key = m.randomString(); break;
        }
        days.insert(key);
    }
    return days;
}

} // namespace

TEST(DoneDaysRandom, StreaksAndMarksHoldOnAnyStoredKeys)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite("s", QDir(home.path()).filePath("s.json"));
    test::Mutator m(51'101);
    const char *zones[] = {"UTC", "Europe/Moscow", "America/Los_Angeles", "Pacific/Kiritimati", "Asia/Kathmandu"};
    test::ReachCount reach;
    for (int round = 0; round < 1500; ++round) {
        clock->setNow(QDateTime(QDate(2026, 1, 1).addDays(m.below(700)), QTime(m.below(24), m.below(60)), QTimeZone::utc()));
        clock->setTimeZone(QTimeZone(zones[m.below(5)]));
        const QDate today = clock->localNow().date();
        const QSet<QString> days = randomDoneDays(m, today);
        QSet<QString> valid;
        for (const QString &k : days)
            if (looksLikeDayKey(k))
                valid.insert(k);

        const int best = bestStreak(days);
        const int current = currentStreak(clock->now(), days);
        // What is no key changes nothing.
        EXPECT_EQ(best, bestStreak(valid));
        EXPECT_EQ(current, currentStreak(clock->now(), valid));
        EXPECT_LE(best, valid.size());
        EXPECT_EQ(best > 0, !valid.isEmpty());
        // The current run is a run of the keys: never longer than the best.
        EXPECT_LE(current, best);

        // A mark keeps the list sorted, once a day, nothing older than the
        // cut, everything else it held, and today.
        suite.setValue("doneDays", QStringList(days.begin(), days.end()));
        markDoneDay(suite, clock->now());
        const QStringList stored = suite.stringListValue("doneDays").value_or(QStringList{});
        const QString cut = doneDayKey(clock->now().addSecs(-370LL * 24 * 3600));
        EXPECT_TRUE(std::is_sorted(stored.cbegin(), stored.cend()));
        EXPECT_EQ(QSet<QString>(stored.cbegin(), stored.cend()).size(), stored.size());
        EXPECT_TRUE(stored.contains(doneDayKey(today)));
        for (const QString &k : stored)
            EXPECT_GE(k, cut);
        for (const QString &k : days)
            EXPECT_EQ(stored.contains(k), k >= cut) << k.toStdString();
        // Today marked, the streak counts from today and is at least one.
        EXPECT_GE(currentStreak(clock->now(), storedDoneDays(suite)), 1);
        reach.count(!valid.isEmpty() && best > 0);
    }
    EXPECT_EQ(reach.tried, 1500);
    EXPECT_GE(reach.reached, 1000);
}
