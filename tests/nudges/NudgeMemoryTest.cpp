// The repeat memory: the cool-downs either side of their edge, a new count as
// a new nudge, the pruning of old entries, and stored values of any shape.
#include "nudges/NudgeMemory.h"

#include "nudges/MascotNudge.h"
#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc());
const double noonSecs = double(noon.toSecsSinceEpoch());

MascotNudge memoryNudge(const QString &id, bool urgent)
{
    MascotNudge n;
    n.id = id;
    n.text = QStringLiteral("Текст");
    n.urgent = urgent;
    return n;
}

class NudgeMemoryTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    SettingsSuite settings{QStringLiteral("test"), home.path() + QStringLiteral("/settings.json")};
    NudgeMemory memory{&settings};
};

} // namespace

TEST_F(NudgeMemoryTest, AFirstNudgeShowsAndIsRemembered)
{
    EXPECT_TRUE(memory.accept(memoryNudge(QStringLiteral("late-2"), true), noon));
    EXPECT_EQ(settings.numberValue(QStringLiteral("nudgeShown-late-2")), std::optional<double>(noonSecs));
}

TEST_F(NudgeMemoryTest, TheCoolDownsAtTheirEdges)
{
    struct Case {
        bool urgent;
        qint64 agoSecs;
        bool shows;
    };
    const Case cases[] = {
        {true, 29 * 60, false}, {true, 1800, false}, {true, 1801, true}, {true, 31 * 60, true},
        {false, 31 * 60, false}, {false, 10800, false}, {false, 10801, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.urgent ? "urgent " : "calm ") << c.agoSecs);
        const double shownAt = noonSecs - double(c.agoSecs);
        settings.setValue(QStringLiteral("nudgeShown-n"), shownAt);
        EXPECT_EQ(memory.accept(memoryNudge(QStringLiteral("n"), c.urgent), noon), c.shows);
        EXPECT_EQ(settings.numberValue(QStringLiteral("nudgeShown-n")), std::optional<double>(c.shows ? noonSecs : shownAt));
    }
}

TEST_F(NudgeMemoryTest, AGrownCountIsANewNudge)
{
    ASSERT_TRUE(memory.accept(memoryNudge(QStringLiteral("late-2"), true), noon));
    const QDateTime later = noon.addSecs(600);
    EXPECT_FALSE(memory.accept(memoryNudge(QStringLiteral("late-2"), true), later));
    EXPECT_TRUE(memory.accept(memoryNudge(QStringLiteral("late-3"), true), later));
}

// Each write takes away the entries older than a day, and those that hold no
// sane time; other keys stay.
TEST_F(NudgeMemoryTest, AWritePrunesEntriesOlderThanADay)
{
    settings.setValue(QStringLiteral("nudgeShown-old"), noonSecs - 86401);
    settings.setValue(QStringLiteral("nudgeShown-day"), noonSecs - 86400);
    settings.setValue(QStringLiteral("nudgeShown-recent"), noonSecs - 3600);
    settings.setValue(QStringLiteral("nudgeShown-text"), QStringLiteral("вчера"));
    settings.setValue(QStringLiteral("nudgeShown-ahead"), noonSecs + 86400.0 * 365 * 900);
    settings.setValue(QStringLiteral("life.meeting-x"), QStringLiteral("2026-12-01"));
    settings.setValue(QStringLiteral("nightSaid.joke"), QStringLiteral("2026-12-01"));

    ASSERT_TRUE(memory.accept(memoryNudge(QStringLiteral("today-1"), false), noon));
    QStringList kept;
    for (const QString &key : settings.keys())
        kept << key;
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("life.meeting-x"), QStringLiteral("nightSaid.joke"),
                                 QStringLiteral("nudgeShown-day"), QStringLiteral("nudgeShown-recent"),
                                 QStringLiteral("nudgeShown-today-1")}));
}

TEST_F(NudgeMemoryTest, ARefusedNudgeWritesNothing)
{
    settings.setValue(QStringLiteral("nudgeShown-old"), noonSecs - 90000);
    settings.setValue(QStringLiteral("nudgeShown-n"), noonSecs - 60);
    EXPECT_FALSE(memory.accept(memoryNudge(QStringLiteral("n"), true), noon));
    EXPECT_TRUE(settings.contains(QStringLiteral("nudgeShown-old")));
}

// A time from a clock set far ahead must not hold a nudge off for years.
TEST_F(NudgeMemoryTest, AStoredTimeAheadOfNowReadsAsNeverShown)
{
    settings.setValue(QStringLiteral("nudgeShown-n"), noonSecs + 3600 * 24 * 365.0);
    EXPECT_EQ(memory.shownAt(QStringLiteral("n"), noon), 0);
    EXPECT_TRUE(memory.accept(memoryNudge(QStringLiteral("n"), false), noon));
}

// Stored values of every shape: the memory decides without failing, the
// entry ends as now or as it was, and every entry left is a sane time.
TEST_F(NudgeMemoryTest, RandomStoredValues)
{
    test::Mutator mutator(7301);
    test::ReachCount reach;
    const QJsonArray valid{noonSecs - 7200, noonSecs - 60, noonSecs - 100000, QStringLiteral("x"), true};
    for (int round = 0; round < 400; ++round) {
        for (const QString &key : settings.keys())
            settings.remove(key);
        const QJsonArray values = mutator.mutate(valid, 3).toArray();
        for (qsizetype i = 0; i < values.size(); ++i)
            settings.setValue(QStringLiteral("nudgeShown-k%1").arg(i), values.at(i).toVariant());
        if (mutator.chance(30))
            settings.setValue(QStringLiteral("nudgeShown-k0"), mutator.edgeNumber());
        const QVariant before = settings.value(QStringLiteral("nudgeShown-k0"));
        const bool shown = memory.accept(memoryNudge(QStringLiteral("k0"), mutator.chance(50)), noon);
        const QVariant after = settings.value(QStringLiteral("nudgeShown-k0"));
        if (shown) {
            EXPECT_EQ(after.toDouble(), noonSecs);
            for (const QString &key : settings.keys()) {
                const auto at = settings.numberValue(key);
                ASSERT_TRUE(at && std::isfinite(*at) && *at <= noonSecs && noonSecs - *at <= 86400)
                    << key.toStdString();
            }
        } else {
            EXPECT_EQ(after, before);
        }
        reach.count(shown);
    }
    EXPECT_EQ(reach.tried, 400);
    EXPECT_TRUE(reach.atLeast(20)) << reach.reached;
}
