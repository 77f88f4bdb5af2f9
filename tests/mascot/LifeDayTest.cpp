#include "LifeFixture.h"

namespace dunmar {
namespace {

using test::LifeFixture;
using Mood = MascotMood;

class LifeDayTest : public LifeFixture
{
protected:
    bool phase() { return life->dayPhase(now().time().hour(), now().time().minute(), today()); }
    LifeEvent event(const QString &id, qint64 inMs, bool allDay = false)
    {
        return LifeEvent{id, QStringLiteral("Планёрка ") + id, now().addMSecs(inMs), allDay};
    }
};

TEST_F(LifeDayTest, AMeetingSoonIsAnnouncedWithItsWholeMinutes)
{
    const struct {
        qint64 inMs;
        QString line; // empty: nothing said
    } cases[] = {
        {9 * 60'000 + 59'000, QStringLiteral("Через 9 мин — «Планёрка a». Записать?")},
        {30'000, QStringLiteral("Через 1 мин — «Планёрка a». Записать?")},
        {600'000, QString()},
        {0, QString()},
        {-60'000, QString()},
    };
    for (const auto &c : cases) {
        suite.remove(QStringLiteral("life.meeting-a"));
        at(14, 11, 0);
        make();
        events = {event(QStringLiteral("a"), c.inMs)};
        EXPECT_EQ(phase(), !c.line.isEmpty()) << c.inMs;
        EXPECT_EQ(line(), c.line) << c.inMs;
        if (!c.line.isEmpty()) {
            EXPECT_EQ(life->mood(), Mood::Surprised);
            EXPECT_EQ(choiceTitles(), (QStringList{QStringLiteral("Записать"), QStringLiteral("Не надо")}));
        }
    }
}

TEST_F(LifeDayTest, TheFirstMeetingWithinTenMinutesEndsTheSearch)
{
    at(14, 11, 0);
    MascotLife &life = make();
    events = {event(QStringLiteral("allday"), 60'000, true), event(QStringLiteral("a"), 120'000),
              event(QStringLiteral("b"), 420'000)};
    EXPECT_TRUE(phase());
    EXPECT_EQ(line(), QStringLiteral("Через 2 мин — «Планёрка a». Записать?"));
    chooseTitled(QStringLiteral("Записать"));
    EXPECT_EQ(recordings, 1);
    EXPECT_EQ(line(), QString());
    EXPECT_TRUE(life.choices().isEmpty());

    // "a" was shown today: "b" is not announced while "a" still qualifies.
    advance(60);
    EXPECT_FALSE(phase());
    EXPECT_EQ(line(), QString());
    EXPECT_FALSE(suite.contains(QStringLiteral("life.meeting-b")));
}

TEST_F(LifeDayTest, TheMorningGreetingOpensTheBriefingOnWorkingDays)
{
    const struct {
        int day, hour, minute;
        QString line;
    } cases[] = {
        {14, 8, 0, QStringLiteral("Понедельник. Начнём неделю с плана?")},
        {15, 10, 30, QStringLiteral("Доброе утро! С чего начнём?")},
        {16, 10, 31, QString()},
        {17, 7, 59, QString()},
        {19, 8, 0, QString()}, // Saturday
    };
    front = false; // no off-hours remark
    for (const auto &c : cases) {
        at(c.day, c.hour, c.minute);
        make();
        EXPECT_EQ(phase(), !c.line.isEmpty()) << c.day;
        EXPECT_EQ(line(), c.line) << c.day;
    }
    at(15, 9, 0);
    make();
    EXPECT_FALSE(phase()); // shown at 10:30 already
    suite.remove(QStringLiteral("life.morning"));
    EXPECT_TRUE(phase());
    EXPECT_EQ(life->mood(), Mood::Happy);
    EXPECT_EQ(choiceTitles(), (QStringList{QStringLiteral("Сводка"), QStringLiteral("Потом")}));
    chooseTitled(QStringLiteral("Сводка"));
    EXPECT_EQ(briefings, 1);
    EXPECT_EQ(line(), QString());
}

TEST_F(LifeDayTest, OverdueTasksAreCountedInTheirRussianWord)
{
    const struct {
        int count;
        QString word;
    } words[] = {{1, QStringLiteral("задача")},  {2, QStringLiteral("задачи")},  {5, QStringLiteral("задач")},
                 {11, QStringLiteral("задач")},  {12, QStringLiteral("задач")},  {21, QStringLiteral("задача")},
                 {22, QStringLiteral("задачи")}, {25, QStringLiteral("задач")},  {111, QStringLiteral("задач")}};
    for (const auto &w : words)
        EXPECT_EQ(MascotLife::tasksWord(w.count), w.word) << w.count;

    const struct {
        int count;
        QString line;
    } cases[] = {{1, QString()},
                 {2, QString()},
                 {3, QStringLiteral("Тут кое-что горит: 3 задачи просрочено")},
                 {5, QStringLiteral("Тут кое-что горит: 5 задач просрочено")},
                 {21, QStringLiteral("Тут кое-что горит: 21 задача просрочено")}};
    for (const auto &c : cases) {
        suite.remove(QStringLiteral("life.burning"));
        at(14, 11, 0);
        make();
        overdue = c.count;
        EXPECT_EQ(phase(), !c.line.isEmpty()) << c.count;
        EXPECT_EQ(line(), c.line) << c.count;
        // The guard is used only by a greeting that was shown.
        EXPECT_EQ(suite.contains(QStringLiteral("life.burning")), !c.line.isEmpty());
    }
    chooseTitled(QStringLiteral("Показать"));
    EXPECT_EQ(taskOpens, 1);

    // Not on a day off.
    suite.remove(QStringLiteral("life.burning"));
    at(19, 11, 0);
    front = false;
    make();
    EXPECT_FALSE(phase());
}

TEST_F(LifeDayTest, FridayFromFiveAndLateFromNine)
{
    front = false;
    at(18, 16, 59);
    make();
    EXPECT_FALSE(phase());
    at(18, 17, 0);
    EXPECT_TRUE(phase());
    EXPECT_EQ(line(), QStringLiteral("Пятница! Подведём итоги недели? Вы молодец"));
    EXPECT_EQ(life->mood(), Mood::Proud);
    advance(6);
    EXPECT_EQ(line(), QString());

    at(19, 20, 59);
    EXPECT_FALSE(phase());
    at(19, 21, 0); // no working day needed
    EXPECT_TRUE(phase());
    EXPECT_EQ(line(), QStringLiteral("Поздно уже. Дела подождут до завтра"));
    EXPECT_EQ(life->mood(), Mood::Sleepy);
    advance(5);
    EXPECT_EQ(line(), QString());
}

TEST_F(LifeDayTest, OffHoursRemarksAfterTheWorkingDayAndOnADayOff)
{
    at(14, 18, 10);
    MascotLife &first = make();
    first.start();
    first.greetIfIdle();
    EXPECT_TRUE(MascotJokeWriter::afterHoursLines(QStringLiteral("18:00")).contains(line())) << line().toStdString();
    EXPECT_EQ(first.mood(), Mood::Sleepy);
    advance(7);
    EXPECT_EQ(line(), QString());
    first.greetIfIdle(); // once a day
    EXPECT_EQ(line(), QString());

    const struct {
        int day, hour, minute;
        bool said;
    } cases[] = {{15, 17, 59, false}, {15, 18, 0, true}, {16, 21, 5, false}, {19, 11, 0, true}};
    for (const auto &c : cases) {
        at(c.day, c.hour, c.minute);
        MascotLife &l = make();
        l.start();
        l.greetIfIdle();
        EXPECT_EQ(!line().isEmpty(), c.said) << c.day << " " << c.hour;
    }
    EXPECT_TRUE(MascotLife::dayOffLines(false).contains(line()));
    EXPECT_EQ(life->mood(), Mood::Wink);
    EXPECT_EQ(MascotLife::dayOffLines(false).size(), 9);
    EXPECT_EQ(MascotLife::dayOffLines(true).size(), 9);

    // Not before the clock started, nor over another line.
    at(20, 12, 0);
    MascotLife &idle = make();
    idle.greetIfIdle();
    EXPECT_EQ(line(), QString());
    idle.start();
    idle.say(QStringLiteral("занят"));
    idle.greetIfIdle();
    EXPECT_EQ(line(), QStringLiteral("занят"));
}

TEST_F(LifeDayTest, AStillPointerDozesAndAMoveWakesIt)
{
    at(14, 11, 0);
    MascotLife &life = make();
    life.setNextJoke(now().addDays(1));
    life.start();
    ticks(20, true); // 600 s still: not yet
    EXPECT_FALSE(life.dozing());
    ticks(1, true);  // 630 s
    EXPECT_TRUE(life.dozing());
    ticks(2, true);
    EXPECT_TRUE(life.dozing());
    advance(25);
    pointer.noteMove();
    advance(5); // the tick 5 s after the move
    EXPECT_FALSE(life.dozing());
    EXPECT_EQ(line(), QStringLiteral("Я не спал! Честно"));
    EXPECT_EQ(life.mood(), Mood::Surprised);
    advance(2.5);
    EXPECT_EQ(line(), QString());
    EXPECT_FALSE(life.mood());
}

TEST_F(LifeDayTest, AtMostFourJokesADayAndTheCountRestartsNextDay)
{
    at(19, 6, 0); // Saturday: no greetings but the late one
    front = false;
    suite.setValue(MascotLife::coffeeDayKey, today().toMSecsSinceEpoch());
    MascotLife &life = make();
    life.setNextJoke(now());
    int jokes = 0;
    QObject::connect(&life, &MascotLife::lineChanged, [&] {
        if (MascotJokeWriter::soloLines().contains(life.lineText()))
            ++jokes;
    });
    life.start();
    ticks(2 * 60 * 14); // until 20:00
    EXPECT_EQ(jokes, 4);
    EXPECT_EQ(suite.intValue(MascotLife::jokeCountKey), 4);
    EXPECT_EQ(suite.numberValue(MascotLife::jokeDayKey), double(today().toMSecsSinceEpoch()));

    at(20, 11, 0);
    suite.setValue(MascotLife::coffeeDayKey, today().toMSecsSinceEpoch());
    life.setNextJoke(now());
    ticks(1);
    EXPECT_EQ(jokes, 5);
    EXPECT_EQ(suite.intValue(MascotLife::jokeCountKey), 1);
    EXPECT_EQ(life.mood(), Mood::Happy);
    // The next one is 50 minutes to 2 hours away.
    EXPECT_GE(now().secsTo(life.nextJoke()), 3000 - 30);
    EXPECT_LE(now().secsTo(life.nextJoke()), 7200);
}

TEST_F(LifeDayTest, AJokeWaitsForTheLineToGoWithoutUsingTheDay)
{
    at(19, 11, 0);
    front = false;
    MascotLife &life = make();
    life.setNextJoke(now());
    life.say(QStringLiteral("занят"));
    EXPECT_FALSE(life.tellJoke(today()));
    EXPECT_FALSE(suite.contains(MascotLife::jokeCountKey));
    life.dismiss();
    EXPECT_TRUE(life.tellJoke(today()));
    EXPECT_EQ(suite.intValue(MascotLife::jokeCountKey), 1);
}

TEST_F(LifeDayTest, ThreeCompletionsWithinTenMinutesArePraised)
{
    const QStringList praise{QStringLiteral("Вот это темп!"), QStringLiteral("Три подряд! Огонь"),
                             QStringLiteral("Так держать, я записываю")};
    const struct {
        QTime times[3];
        bool praised;
    } cases[] = {
        {{QTime(10, 0, 0), QTime(10, 4, 0), QTime(10, 9, 59)}, true},
        {{QTime(10, 0, 0), QTime(10, 5, 0), QTime(10, 10, 30)}, false},
        {{QTime(10, 0, 0), QTime(10, 0, 1), QTime(10, 0, 2)}, true},
    };
    for (const auto &c : cases) {
        at(14, 9, 0);
        MascotLife &life = make();
        for (const QTime &t : c.times) {
            clock->setNow(QDateTime(QDate(2026, 12, 14), t, QTimeZone::utc()));
            life.reactToDone();
        }
        EXPECT_EQ(praise.contains(line()), c.praised) << c.times[2].toString().toStdString();
        EXPECT_EQ(life.mood() == Mood::Proud, c.praised);
    }
    // The one that dropped out leaves two in the window: the next one praises.
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 11), QTimeZone::utc()));
    at(14, 10, 11);
    make();
    life->reactToDone();
    life->reactToDone();
    EXPECT_EQ(line(), QString());
    life->reactToDone();
    EXPECT_TRUE(praise.contains(line()));
}

TEST_F(LifeDayTest, ACompletionWakesADozingMascotAndItsLineKeepsThePraise)
{
    at(14, 11, 0);
    MascotLife &life = make();
    life.reactToDone();
    life.reactToDone();
    advance(601);
    // Wake-up needs a doze first: the tick with a still pointer.
    life.dayPhase(11, 10, today());
    ASSERT_TRUE(life.dozing());
    advance(10);
    life.reactToDone(); // 611 s after the first two: they left the window
    EXPECT_EQ(line(), QStringLiteral("Я не спал! Честно"));
    life.reactToDone();
    life.reactToDone();
    EXPECT_EQ(line(), QStringLiteral("Я не спал! Честно"));
    advance(2.5);
    life.reactToDone();
    EXPECT_TRUE(QStringList({QStringLiteral("Вот это темп!"), QStringLiteral("Три подряд! Огонь"),
                             QStringLiteral("Так держать, я записываю")})
                    .contains(line()));
}

TEST_F(LifeDayTest, DayPokesWinkThenTickleThenGiggleAndGoQuiet)
{
    at(14, 11, 0);
    MascotLife &life = make();
    life.poke();
    EXPECT_EQ(life.mood(), Mood::Wink);
    EXPECT_EQ(line(), QString());
    advance(21);
    life.poke(); // more than 20 s later: a first poke again
    EXPECT_EQ(life.mood(), Mood::Wink);
    advance(5);
    life.poke();
    EXPECT_EQ(life.mood(), Mood::Love);
    EXPECT_EQ(line(), QStringLiteral("Щекотно!"));
    advance(5);
    life.poke();
    EXPECT_EQ(life.mood(), Mood::Happy);
    EXPECT_EQ(line(), QStringLiteral("Хи-хи-хи!"));
    advance(29);
    life.clearMood();
    life.poke(); // quiet for 30 s
    EXPECT_FALSE(life.mood());
    advance(2);
    life.poke();
    EXPECT_EQ(life.mood(), Mood::Wink);


    // Nothing while a question is open.
    at(14, 12, 30);
    MascotLife &asking = make();
    asking.tick();
    ASSERT_FALSE(asking.choices().isEmpty());
    asking.poke();
    EXPECT_FALSE(asking.mood());
}

TEST_F(LifeDayTest, ThreeNightPokesSendTheMascotToSleepUntilSix)
{
    at(16, 1, 0);
    MascotLife &life = make();
    life.poke();
    EXPECT_EQ(line(), QStringLiteral("Тсс… ночь же"));
    life.poke();
    EXPECT_EQ(line(), QStringLiteral("Ну дай поспать…"));
    life.poke();
    EXPECT_EQ(line(), QStringLiteral("Всё, я спать. До утра!"));
    advance(2.1);
    EXPECT_FALSE(life.isAway());
    advance(0.1);
    ASSERT_TRUE(life.isAway());
    EXPECT_EQ(life.awayReason(), MascotLife::Away::sleep);
    EXPECT_EQ(life.awayUntil(), QDateTime(QDate(2026, 12, 16), QTime(6, 0), QTimeZone::utc()));
    EXPECT_EQ(suite.stringValue(MascotLife::awayReasonKey), QStringLiteral("sleep"));
    life.poke(); // away: nothing
    EXPECT_EQ(line(), QString());

    // After 06:00 has passed the sleep lasts until tomorrow's.
    at(16, 23, 30);
    MascotLife &late = make();
    late.poke();
    late.poke();
    late.poke();
    advance(2.2);
    EXPECT_EQ(late.awayUntil(), QDateTime(QDate(2026, 12, 17), QTime(6, 0), QTimeZone::utc()));
}

TEST_F(LifeDayTest, PokesDoNothingInAScene)
{
    at(14, 11, 0);
    MascotLife &life = make();
    life.coffeeRun();
    advance(1.3);
    ASSERT_TRUE(life.stepping());
    life.poke();
    EXPECT_FALSE(life.mood());
    advance(4);
    life.poke(); // holding cups, not stepping: a poke counts
    EXPECT_EQ(life.mood(), Mood::Wink);
}

TEST_F(LifeDayTest, TheTwoCupsSceneGoesForCoffeeWhenNobodyOpensMessages)
{
    at(14, 12, 30);
    MascotLife &life = make();
    life.start();
    advance(30);
    chooseTitled(QStringLiteral("Да"));
    EXPECT_TRUE(life.choices().isEmpty());
    EXPECT_EQ(line(), QStringLiteral("Сейчас принесу!"));
    advance(1.3);
    EXPECT_TRUE(life.stepping());
    advance(4);
    EXPECT_FALSE(life.stepping());
    EXPECT_EQ(life.cups(), 2);
    EXPECT_TRUE(life.offering());
    EXPECT_EQ(line(), QStringLiteral("Две чашки! Открой «Сообщения» — угощу коллегу"));
    advance(10);
    EXPECT_TRUE(life.flirting());
    EXPECT_EQ(line(), QStringLiteral("Ну что, никто не хочет кофе?.."));
    advance(5);
    EXPECT_TRUE(life.partner());
    EXPECT_FALSE(life.offering());
    EXPECT_EQ(line(), QStringLiteral("О, сами пришли! Держите"));
    advance(2.2);
    EXPECT_EQ(life.cups(), 1);
    advance(1.5);
    EXPECT_TRUE(life.leavingTogether());
    advance(3.0);
    EXPECT_FALSE(life.isAway());
    advance(0.1); // 27.1 s after the start
    ASSERT_TRUE(life.onCoffeeBreak());
    EXPECT_EQ(life.awayUntil(), now().addSecs(1800));
    EXPECT_EQ(life.cups(), 0);
    EXPECT_FALSE(life.partner());
    EXPECT_FALSE(life.leavingTogether());
    EXPECT_EQ(line(), QString());
}

TEST_F(LifeDayTest, OpeningMessagesDuringTheOfferHandsTheCupOver)
{
    at(14, 11, 0);
    MascotLife &life = make();
    life.answerCoffee(true);
    advance(5.3 + 3); // the offer is up
    ASSERT_TRUE(life.offering());
    life.setOffering(false);
    life.walkCupOver();
    EXPECT_EQ(line(), QString());
    advance(0.7);
    EXPECT_EQ(life.walk(), 0.0);
    advance(0.05);
    EXPECT_EQ(life.walk(), 1.0);
    advance(3.1);
    EXPECT_TRUE(life.handoff());
    EXPECT_EQ(life.cups(), 1);
    advance(1.8);
    EXPECT_TRUE(life.leavingTogether());
    advance(3.3);
    EXPECT_TRUE(life.onCoffeeBreak());
    EXPECT_FALSE(life.walk());
    EXPECT_FALSE(life.leavingTogether());
    EXPECT_FALSE(life.handoff());
    // The two-cups scene stopped at its check: no question, no visitor.
    advance(20);
    EXPECT_FALSE(life.flirting());
    EXPECT_FALSE(life.partner());
    EXPECT_EQ(line(), QString());
}

TEST_F(LifeDayTest, AProfileBreakIsClampedAndIgnoredInADemo)
{
    MascotLife &life = make();
    const struct {
        int asked;
        qint64 minutes;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {240, 240}, {500, 240}};
    for (const auto &c : cases) {
        life.takeBreak(c.asked);
        EXPECT_EQ(life.awayUntil(), now().addSecs(c.minutes * 60)) << c.asked;
    }
    life.endBreak();
    EXPECT_FALSE(life.isAway());
    life.setDemo(true);
    life.takeBreak(15);
    EXPECT_FALSE(life.isAway());
}

} // namespace
} // namespace dunmar
