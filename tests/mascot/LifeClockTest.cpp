#include "LifeFixture.h"

#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace dunmar {
namespace {

using test::LifeFixture;
using Mood = MascotMood;

class LifeClockTest : public LifeFixture
{
};

TEST_F(LifeClockTest, NightRunsFromElevenToSix)
{
    MascotLife &life = make();
    const struct {
        int hour, minute;
        bool night;
    } cases[] = {{22, 59, false}, {23, 0, true}, {0, 0, true}, {5, 59, true}, {6, 0, false}, {12, 0, false}};
    for (const auto &c : cases) {
        at(15, c.hour, c.minute);
        EXPECT_EQ(life.isNight(), c.night) << c.hour << ":" << c.minute;
    }
    at(15, 12, 0);
    life.setForcedNight(true);
    EXPECT_TRUE(life.isNight());
}

TEST_F(LifeClockTest, TheLunchOfferComesFromHalfPastTwelveOnceADay)
{
    at(14, 12, 29);
    MascotLife &life = make();
    life.start();
    ticks(1); // 12:29:30
    EXPECT_EQ(line(), QString());
    EXPECT_FALSE(suite.contains(MascotLife::coffeeDayKey));
    ticks(1); // 12:30:00
    EXPECT_EQ(line(), QStringLiteral("Может, кофе-брейк?"));
    EXPECT_EQ(choiceTitles(), (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_TRUE(life.choices().at(0).primary);
    EXPECT_FALSE(life.choices().at(1).primary);
    EXPECT_EQ(suite.numberValue(MascotLife::coffeeDayKey), double(today().toMSecsSinceEpoch()));

    // An open question keeps the clock quiet, and the line has no timer.
    const int active = life.activeMinutes();
    ticks(10);
    EXPECT_EQ(line(), QStringLiteral("Может, кофе-брейк?"));
    EXPECT_EQ(life.activeMinutes(), active);

    chooseTitled(QStringLiteral("Нет"));
    EXPECT_TRUE(life.choices().isEmpty());
    EXPECT_EQ(line(), QStringLiteral("Ладно, работаем дальше"));
    advance(3);
    EXPECT_EQ(line(), QString());

    // The same day no second offer: 13:00 goes on to the greetings.
    at(14, 13, 0);
    overdue = 3;
    ticks(1);
    EXPECT_EQ(line(), QStringLiteral("Тут кое-что горит: 3 задачи просрочено"));
}

TEST_F(LifeClockTest, TheLunchWindowEndsAtTwentyNinePastTwo)
{
    const struct {
        int hour, minute;
        bool offered;
    } cases[] = {{12, 29, false}, {12, 30, true}, {13, 45, true}, {14, 29, true}, {14, 30, false}};
    for (const auto &c : cases) {
        suite.remove(MascotLife::coffeeDayKey);
        at(14, c.hour, c.minute);
        MascotLife &life = make();
        life.setNextJoke(now().addDays(1));
        life.tick();
        EXPECT_EQ(line() == QStringLiteral("Может, кофе-брейк?"), c.offered) << c.hour << ":" << c.minute;
    }
}

TEST_F(LifeClockTest, NinetyMinutesInFrontBringOneBreakReminder)
{
    at(14, 15, 0);
    MascotLife &life = make();
    life.setNextJoke(now().addDays(1));
    life.start();
    ticks(179);
    EXPECT_EQ(life.activeMinutes(), 179);
    EXPECT_EQ(line(), QString());
    ticks(1);
    const QStringList reminders{QStringLiteral("Мы уже полтора часа работаем. Передохнём? Дела подождут"),
                                QStringLiteral("Отдохните пять минут — задачи никуда не убегут"),
                                QStringLiteral("Потянитесь! Я подержу дела")};
    EXPECT_TRUE(reminders.contains(line())) << line().toStdString();
    EXPECT_EQ(life.activeMinutes(), 0);
    EXPECT_TRUE(life.choices().isEmpty());
    EXPECT_FALSE(life.mood());
    advance(6);
    EXPECT_EQ(line(), QString());

    // In the background the ticks do not count.
    front = false;
    ticks(200);
    EXPECT_EQ(life.activeMinutes(), 0);
    EXPECT_EQ(line(), QString());
}

TEST_F(LifeClockTest, AStartAtNightPutsTheNightcapOnAndSaysOneNightLine)
{
    at(15, 23, 30);
    MascotLife &life = make();
    life.start();
    EXPECT_TRUE(life.nightcap());
    EXPECT_EQ(line(), QString());
    advance(2);
    EXPECT_TRUE(MascotJokeWriter::nightSoloLines().contains(line())) << line().toStdString();
    EXPECT_EQ(life.mood(), Mood::Sleepy);
    advance(7);
    EXPECT_EQ(line(), QString());
    // The first tick finds the nightcap on: no scene, and tonight's line is said.
    ticks(1);
    EXPECT_FALSE(life.stepping());
    EXPECT_EQ(line(), QString());

    // A restart in the same night says no second line.
    MascotLife &again = make();
    at(16, 2, 0);
    again.start();
    advance(2);
    EXPECT_EQ(line(), QString());
}

TEST_F(LifeClockTest, TheFirstNightTickFetchesTheNightcapAndTheFirstDayTickTakesItOff)
{
    at(15, 22, 59, 30);
    MascotLife &life = make();
    life.setNextJoke(now().addDays(1));
    life.start();
    EXPECT_FALSE(life.nightcap());
    ticks(1); // 23:00:00
    EXPECT_EQ(line(), QStringLiteral("Схожу за ночным колпаком…"));
    advance(1.7);
    EXPECT_TRUE(life.stepping());
    // Stepping keeps the clock quiet: no second scene.
    advance(3);
    EXPECT_FALSE(life.stepping());
    EXPECT_TRUE(life.nightcap());
    EXPECT_EQ(line(), QStringLiteral("Дела потом, сейчас — отдых"));

    at(16, 6, 0);
    ticks(1);
    EXPECT_FALSE(life.nightcap());
}

// Views redraw on `nightChanged` alone: it comes on the first tick of the
// night and of the morning, once each, and when night is forced.
TEST_F(LifeClockTest, NightIsPublishedOnTheTickThatBringsIt)
{
    at(15, 22, 59, 0);
    MascotLife &life = make();
    life.setNextJoke(now().addDays(1));
    int changes = 0;
    QObject::connect(&life, &MascotLife::nightChanged, [&] { ++changes; });
    life.start();
    EXPECT_EQ(changes, 0);
    ticks(1); // 22:59:30
    EXPECT_EQ(changes, 0);
    ticks(1); // 23:00:00
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(life.property("night").toBool());
    ticks(3);
    EXPECT_EQ(changes, 1);

    at(16, 6, 0);
    ticks(1);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(life.property("night").toBool());
    life.setForcedNight(true);
    EXPECT_EQ(changes, 3);
    life.setForcedNight(false);
    EXPECT_EQ(changes, 4);
}

TEST_F(LifeClockTest, AHiddenMascotOnlyEndsAwayPeriodsAndTakesTheNightcapOff)
{
    at(15, 23, 30);
    MascotLife &life = make();
    life.start();
    ASSERT_TRUE(life.nightcap());
    life.setAway(MascotLife::Away::sleep, now().addSecs(45));
    suite.setValue(QString::fromLatin1(mascot::styleKey), QStringLiteral("none"));
    ticks(1);
    EXPECT_FALSE(life.nightcap());
    ticks(1);
    EXPECT_FALSE(life.isAway());
    EXPECT_FALSE(suite.contains(MascotLife::awayUntilKey));
    ticks(10);
    EXPECT_FALSE(life.stepping());
}

TEST_F(LifeClockTest, OnceTodayAndFirstTonightGiveTrueOncePerDayAndNight)
{
    MascotLife &life = make();
    at(14, 9, 0);
    EXPECT_TRUE(life.onceToday(QStringLiteral("morning"), today()));
    EXPECT_FALSE(life.onceToday(QStringLiteral("morning"), today()));
    EXPECT_TRUE(life.onceToday(QStringLiteral("late"), today()));
    at(15, 9, 0);
    EXPECT_TRUE(life.onceToday(QStringLiteral("morning"), today()));

    const struct {
        int day, hour, minute;
        bool first;
    } nights[] = {{15, 23, 10, true}, {16, 2, 0, false}, {16, 5, 59, false}, {16, 23, 10, true}, {17, 6, 0, true}};
    for (const auto &n : nights) {
        at(n.day, n.hour, n.minute);
        EXPECT_EQ(life.firstTonight(QStringLiteral("left")), n.first) << n.day << " " << n.hour;
    }
    // A value of another type counts as not yet marked.
    suite.setValue(QStringLiteral("life.friday"), QStringLiteral("today"));
    EXPECT_TRUE(life.onceToday(QStringLiteral("friday"), today()));
}

TEST_F(LifeClockTest, MeetingGuardsOfEarlierDaysGoWhenANewOneIsWritten)
{
    MascotLife &life = make();
    at(13, 9, 0);
    const double yesterday = double(today().toMSecsSinceEpoch());
    life.onceToday(QStringLiteral("meeting-old"), today());
    life.onceToday(QStringLiteral("morning"), today());
    life.firstTonight(QStringLiteral("left"));
    suite.setValue(QStringLiteral("life.meeting-broken"), QStringLiteral("x"));
    at(14, 9, 0);
    life.onceToday(QStringLiteral("meeting-kept"), today());
    at(14, 10, 0);
    EXPECT_TRUE(life.onceToday(QStringLiteral("meeting-new"), today()));

    EXPECT_FALSE(suite.contains(QStringLiteral("life.meeting-old")));
    EXPECT_FALSE(suite.contains(QStringLiteral("life.meeting-broken")));
    EXPECT_TRUE(suite.contains(QStringLiteral("life.meeting-kept")));
    EXPECT_TRUE(suite.contains(QStringLiteral("life.meeting-new")));
    // The fixed names stay, whatever their day.
    EXPECT_EQ(suite.numberValue(QStringLiteral("life.morning")), yesterday);
    EXPECT_TRUE(suite.contains(QStringLiteral("nightSaid.left")));
    // Today's guard still holds.
    EXPECT_FALSE(life.onceToday(QStringLiteral("meeting-kept"), today()));
}

TEST_F(LifeClockTest, ANewerLineIsNotClearedByAnOlderTimer)
{
    MascotLife &life = make();
    life.say(QStringLiteral("первая"));
    life.clearLine(3, QStringLiteral("первая"));
    advance(2);
    life.say(QStringLiteral("вторая"));
    life.clearLine(3, QStringLiteral("вторая"));
    advance(1);
    EXPECT_EQ(line(), QStringLiteral("вторая"));
    advance(2);
    EXPECT_EQ(line(), QString());

    life.flashMood(Mood::Wink, 1);
    advance(0.5);
    life.setMood(Mood::Love);
    advance(1);
    EXPECT_EQ(life.mood(), Mood::Love);
}

TEST_F(LifeClockTest, AStoredAwayIsRestoredOnlyWhileItLasts)
{
    suite.setValue(MascotLife::awayUntilKey, now().addSecs(3600).toMSecsSinceEpoch());
    suite.setValue(MascotLife::awayReasonKey, QStringLiteral("sleep"));
    MascotLife &life = make();
    EXPECT_TRUE(life.isAway());
    EXPECT_EQ(life.awayReason(), MascotLife::Away::sleep);
    advance(3599);
    EXPECT_TRUE(life.isAway());
    advance(1); // 3 600 s: the end is not later than now
    EXPECT_FALSE(life.isAway());
    EXPECT_EQ(line(), QStringLiteral("Я вернулся! Продолжаем"));
    EXPECT_FALSE(suite.contains(MascotLife::awayUntilKey));

    // An end that passed while the program was closed is not restored.
    suite.setValue(MascotLife::awayUntilKey, now().addSecs(-1).toMSecsSinceEpoch());
    suite.setValue(MascotLife::awayReasonKey, QStringLiteral("coffee"));
    MascotLife &later = make();
    EXPECT_FALSE(later.isAway());
    EXPECT_FALSE(later.awayUntil());

    // An unknown reason restores the end without one.
    suite.setValue(MascotLife::awayUntilKey, now().addSecs(3601).toMSecsSinceEpoch());
    suite.setValue(MascotLife::awayReasonKey, QStringLiteral("lunch"));
    MascotLife &odd = make();
    EXPECT_TRUE(odd.isAway());
    EXPECT_FALSE(odd.awayReason());
}

TEST_F(LifeClockTest, ComingBackAtNightSaysItIsStillNight)
{
    at(16, 1, 0);
    MascotLife &life = make();
    life.setAway(MascotLife::Away::sleep, now().addSecs(60));
    advance(60);
    EXPECT_EQ(line(), QStringLiteral("Я тут. Но всё ещё ночь…"));
    advance(3);
    EXPECT_EQ(line(), QString());
}

// Whatever the settings hold under the mascot's keys, the start and a tick
// read it as the rules say: an away end only when it is a number of
// milliseconds after now, a day guard only when it holds today.
TEST_F(LifeClockTest, StoredValuesOfAnyShapeAreReadSafely)
{
    at(14, 12, 40);
    const double nowMs = double(now().toMSecsSinceEpoch());
    const double todayMs = double(today().toMSecsSinceEpoch());
    const QJsonObject valid{{"until", nowMs + 20 * 60'000}, {"reason", "coffee"}, {"day", todayMs}, {"count", 2}};
    test::Mutator mutator(20261228);
    test::ReachCount reach;
    for (int i = 0; i < 400; ++i) {
        for (const QString &key : suite.keys())
            suite.remove(key);
        const QJsonObject stored = mutator.mutate(valid, 1 + mutator.below(3)).toObject();
        const auto put = [&](const QString &key, const char *member) {
            const QJsonValue v = stored.value(QLatin1String(member));
            if (!v.isUndefined())
                suite.setValue(key, v.toVariant());
        };
        put(MascotLife::awayUntilKey, "until");
        put(MascotLife::awayReasonKey, "reason");
        put(MascotLife::coffeeDayKey, "day");
        put(MascotLife::jokeDayKey, "day");
        put(MascotLife::jokeCountKey, "count");
        put(QStringLiteral("life.morning"), "day");

        MascotLife &life = make();
        const QJsonValue until = stored.value(QLatin1String("until"));
        const bool anEnd = until.isDouble() && std::isfinite(until.toDouble()) && until.toDouble() > nowMs
                           && until.toDouble() < 1e15; // beyond the year 30 000 no date
        EXPECT_EQ(life.isAway(), anEnd) << QJsonDocument(stored).toJson().toStdString();
        if (life.isAway())
            EXPECT_EQ(life.awayReason() == MascotLife::Away::coffee, stored.value("reason") == QLatin1String("coffee"));
        life.tick();
        if (!life.isAway())
            EXPECT_EQ(suite.numberValue(MascotLife::coffeeDayKey), todayMs);
        reach.count(anEnd);
    }
    EXPECT_EQ(reach.tried, 400);
    EXPECT_TRUE(reach.atLeast(25)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar
