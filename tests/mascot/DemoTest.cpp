#include "DemoFixture.h"

#include "mascot/DemoRun.h"
#include "platform/Timer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace dunmar::test {
namespace {

class DemoTest : public DemoFixture
{
};

// The moment the demo's running flag went down, from t0.
qint64 endedAt(const QList<DemoFixture::Banner> &banners)
{
    return banners.isEmpty() || banners.constLast().running ? -1 : banners.constLast().at;
}

TEST_F(DemoTest, TheTableHasTwentyThreeRowsInPlayingOrder)
{
    MascotLife &l = makeDemo();
    const QVariantList rows = l.scenarioList();
    ASSERT_EQ(rows.size(), 23);
    EXPECT_EQ(rows[0].toMap().value("key"), QStringLiteral("morning"));
    EXPECT_EQ(rows[0].toMap().value("title"), QStringLiteral("Утро"));
    EXPECT_EQ(rows[17].toMap().value("title"), QStringLiteral("«Сводка»: Zer Ero — все"));
    EXPECT_EQ(rows[12].toMap().value("title"), QStringLiteral("Кофе — открыли «Сообщения»"));
    EXPECT_EQ(rows[19].toMap().value("title"), QStringLiteral("Помощник по двойному нажатию — приветствия"));
    EXPECT_EQ(rows[22].toMap().value("key"), QStringLiteral("helpertutorial"));
    EXPECT_EQ(MascotLife::jokeScenarioKeys(),
              (QStringList{"talk", "friends", "remarks", "bob", "jokes", "hello", "nightjokes"}));
}

TEST(DemoRows, AKeyPlaysItsRowsAndAnUnknownOneNone)
{
    struct Case {
        QString key;
        QStringList first; // the keys of the first rows
        qsizetype count;
    };
    const Case cases[] = {
        {QString(), {"morning"}, 23},
        {"jokesall", {"talk", "friends"}, 7},
        {"laptop", {"laptop"}, 1},
        {"nosuch", {}, 0},
        {"Laptop", {}, 0},
    };
    for (const Case &c : cases) {
        const QList<DemoScenario> rows = MascotLife::demoRows(c.key);
        EXPECT_EQ(rows.size(), c.count) << c.key.toStdString();
        for (qsizetype i = 0; i < c.first.size() && i < rows.size(); ++i)
            EXPECT_EQ(rows[i].key, c.first[i]) << c.key.toStdString();
    }
}

TEST_F(DemoTest, AllInARowPlaysTheTwentyThreeWithTheirCounters)
{
    MascotLife &l = makeDemo();
    l.playDemo();
    EXPECT_TRUE(l.demoRunning());
    runOut();
    EXPECT_FALSE(l.demoRunning());
    EXPECT_EQ(titles(), (QStringList{
                            "Демо · Утро (1/23)",
                            "Демо · Скоро встреча (2/23)",
                            "Демо · Горят сроки (3/23)",
                            "Демо · Темп (4/23)",
                            "Демо · Пора отдохнуть (5/23)",
                            "Демо · Тычки днём (6/23)",
                            "Демо · Задремал (7/23)",
                            "Демо · Пятница (8/23)",
                            "Демо · Поздний вечер (9/23)",
                            "Демо · Ночь: колпак и тычки (10/23)",
                            "Демо · Разговоры двоих — все шутки (11/23)",
                            "Демо · «Сообщения»: закрываем ноутбук (12/23)",
                            "Демо · Кофе — открыли «Сообщения» (13/23)",
                            "Демо · Кофе — «Сообщения» не открыли (14/23)",
                            "Демо · Кофе — «Нет» (15/23)",
                            "Демо · «Сообщения»: розыгрыши — все (16/23)",
                            "Демо · «Сообщения»: реплики — все (17/23)",
                            "Демо · «Сводка»: Zer Ero — все (18/23)",
                            "Демо · Шутки дня — все (19/23)",
                            "Демо · Помощник по двойному нажатию — приветствия (20/23)",
                            "Демо · Ночь: все спят и уговаривают закругляться (21/23)",
                            "Демо · Помощник по двойному нажатию — запись, разбор, готово (22/23)",
                            "Демо · Помощник по двойному нажатию — обучение (23/23)",
                        }));
    EXPECT_TRUE(l.demoTitleText().isEmpty());
    EXPECT_TRUE(l.demoTitleDetailText().isEmpty());
}

TEST_F(DemoTest, TheJokesGroupPlaysItsSeven)
{
    MascotLife &l = makeDemo();
    l.playDemo(MascotLife::jokesAllKey);
    runOut();
    const QStringList shown = titles();
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown.constFirst(), QStringLiteral("Демо · Разговоры двоих — все шутки (1/7)"));
    EXPECT_EQ(shown[4], QStringLiteral("Демо · Шутки дня — все (5/7)"));
    EXPECT_EQ(shown.constLast(), QStringLiteral("Демо · Ночь: все спят и уговаривают закругляться (7/7)"));
}

// Each scenario's script length, and 1.5 s of after-image and 1 s of calm.
TEST_F(DemoTest, EachScenarioLastsAsItsScriptSays)
{
    const struct {
        const char *key;
        const char *title;
        qint64 ms;
    } cases[] = {
        {"morning", "Демо · Утро", 5000 + 2500},
        {"meeting", "Демо · Скоро встреча", 5000 + 2500},
        {"burning", "Демо · Горят сроки", 5000 + 2500},
        {"streak", "Демо · Темп", 4000 + 2500},
        {"rest", "Демо · Пора отдохнуть", 5000 + 2500},
        {"pokes", "Демо · Тычки днём", 5 * 2200 + 2500},
        {"doze", "Демо · Задремал", 4000 + 3000 + 2500},
        {"friday", "Демо · Пятница", 5000 + 2500},
        {"late", "Демо · Поздний вечер", 5000 + 2500},
        // The nightcap's 1.7 + 3 s, 4 s, three taps 2.8 s apart, 15 s.
        {"night", "Демо · Ночь: колпак и тычки", 4700 + 4000 + 3 * 2800 + 15'000 + 2500},
        // 1.5 s, seven pokes 3 s apart, 6 s after the eighth, 18 s.
        {"laptop", "Демо · «Сообщения»: закрываем ноутбук", 1500 + 7 * 3000 + 6000 + 18'000 + 2500},
        {"coffee", "Демо · Кофе — открыли «Сообщения»", 3000 + 8000 + 45'000 + 2500},
        {"coffee2", "Демо · Кофе — «Сообщения» не открыли", 3000 + 75'000 + 2500},
        {"coffeeNo", "Демо · Кофе — «Нет»", 3000 + 3000 + 2500},
        // Without the helper its steps return at once.
        {"helperstates", "Демо · Помощник по двойному нажатию — запись, разбор, готово", 2500},
        {"helpertutorial", "Демо · Помощник по двойному нажатию — обучение", 2500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        at(14, 14, 0);
        MascotLife &l = makeDemo();
        l.playDemo(QString::fromUtf8(c.key));
        runOut(200);
        EXPECT_EQ(endedAt(banners), c.ms);
        EXPECT_EQ(titles(), QStringList{QString::fromUtf8(c.title)});
    }
}

TEST_F(DemoTest, TheLaptopIsClosedEightTimesThreeSecondsApart)
{
    MascotLife &l = makeDemo();
    QList<qint64> pokes;
    QObject::connect(stage.get(), &MascotStage::demoLaptopPoke, stage.get(), [&] { pokes << ms(); });
    l.playDemo(QStringLiteral("laptop"));
    runOut(200);
    EXPECT_EQ(pokes, (QList<qint64>{1500, 4500, 7500, 10500, 13500, 16500, 19500, 22500}));
    QList<std::pair<qint64, QString>> detailTimes;
    for (const Banner &b : banners)
        if (detailTimes.isEmpty() || detailTimes.constLast().second != b.detail)
            detailTimes.append({b.at, b.detail});
    EXPECT_EQ(detailTimes, (QList<std::pair<qint64, QString>>{
                               {0, ""},
                               {1500, "Закрыли ноутбук 1-й раз"},
                               {4500, "Закрыли ноутбук 2-й раз"},
                               {7500, "Закрыли ноутбук 3-й раз"},
                               {10500, "Закрыли ноутбук 4-й раз"},
                               {13500, "Закрыли ноутбук 5-й раз"},
                               {16500, "Закрыли ноутбук 6-й раз"},
                               {19500, "Закрыли ноутбук 7-й раз"},
                               {22500, "Закрыли ноутбук 8-й раз"},
                               {28500, "Ушёл на 15 секунд (в жизни — на 5 минут)"},
                               {46500, ""},
                           }));
    EXPECT_EQ(desks, QStringList{"messages"});
}

TEST_F(DemoTest, TheJokesLoopCountsToThirtySixAndEachLineStaysByItsLength)
{
    // 2 s and 0.05 s a character: twenty characters stay 3 s.
    EXPECT_EQ(MascotLife::demoLineMs(QString(20, QChar(0x436))), 3000);
    EXPECT_EQ(MascotLife::demoLineMs(QStringLiteral("😀😀")), 2100);

    MascotLife &l = makeDemo();
    QList<std::pair<qint64, QString>> lines;
    QObject::connect(&l, &MascotLife::lineChanged, &l, [&] { lines.append({ms(), l.lineText()}); });
    int happy = 0;
    QObject::connect(&l, &MascotLife::moodChanged, &l, [&] { happy += l.moodText() == QLatin1String("happy"); });
    l.playDemo(QStringLiteral("jokes"));
    runOut(600);

    const QStringList jokes = MascotJokeWriter::soloLines();
    ASSERT_EQ(jokes.size(), 36);
    QStringList expectedDetails;
    for (int n = 1; n <= 36; ++n)
        expectedDetails << QStringLiteral("Шутка %1 из 36").arg(n);
    EXPECT_EQ(details(), expectedDetails);
    EXPECT_EQ(details().constLast(), QStringLiteral("Шутка 36 из 36"));
    EXPECT_EQ(happy, 36);

    // Each line from its say to its clearing, then 0.6 s to the next.
    qint64 expectedAt = 1000;
    int said = 0;
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_LT(said, jokes.size());
        EXPECT_EQ(lines[i].second, jokes[said]);
        EXPECT_EQ(lines[i].first, expectedAt);
        EXPECT_TRUE(lines[i + 1].second.isEmpty());
        EXPECT_EQ(lines[i + 1].first - lines[i].first, 2000 + 50 * qint64(jokes[said].toUcs4().size()));
        expectedAt = lines[i + 1].first + 600;
        ++said;
    }
    EXPECT_EQ(said, 36);
    // Nothing of the loop was kept as said.
    EXPECT_FALSE(suite.contains(QStringLiteral("jokesSaid")));
}

TEST_F(DemoTest, AKeyNotInTheTableRaisesAndLowersTheFlagWithNoBanner)
{
    MascotLife &l = makeDemo();
    l.playDemo(QStringLiteral("nosuch"));
    EXPECT_FALSE(l.demoRunning());
    ASSERT_EQ(banners.size(), 2);
    EXPECT_TRUE(banners[0].running);
    EXPECT_FALSE(banners[1].running);
    EXPECT_EQ(banners[1].at, 0);
    for (const Banner &b : banners)
        EXPECT_TRUE(b.title.isEmpty());
}

TEST_F(DemoTest, ASecondStartWhileOneRunsChangesNothing)
{
    MascotLife &l = makeDemo();
    l.playDemo(QStringLiteral("doze"));
    advance(1);
    const int seen = int(banners.size());
    l.playDemo(QStringLiteral("morning"));
    l.playDemo();
    l.playDemo(MascotLife::jokesAllKey);
    EXPECT_EQ(int(banners.size()), seen);
    EXPECT_EQ(l.demoTitleText(), QStringLiteral("Демо · Задремал"));
    runOut(60);
    EXPECT_EQ(endedAt(banners), 9500);
    EXPECT_EQ(titles(), QStringList{"Демо · Задремал"});
}

TEST_F(DemoTest, TheGreetingsOfferTheirRepliesAndTheRepliesOpenTheirPages)
{
    const struct {
        const char *key;
        const char *line;
        const char *mood;
        QStringList replies;
    } cases[] = {
        {"morning", "Доброе утро! С чего начнём?", "happy", {"Сводка", "Потом"}},
        {"meeting", "Через 7 мин — «Созвон с Романом». Записать?", "surprised", {"Записать", "Не надо"}},
        {"burning", "Тут кое-что горит: 4 задачи просрочено", "surprised", {"Показать", "Знаю"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        MascotLife &l = makeDemo();
        l.playDemo(QString::fromUtf8(c.key));
        EXPECT_EQ(line(), QString::fromUtf8(c.line));
        EXPECT_EQ(l.moodText(), QString::fromUtf8(c.mood));
        EXPECT_EQ(choiceTitles(), c.replies);
        ASSERT_EQ(l.choices().size(), 2);
        EXPECT_TRUE(l.choices()[0].primary);
        EXPECT_FALSE(l.choices()[1].primary);
        advance(1);
        chooseTitled(c.replies[0]);
        EXPECT_TRUE(l.choices().isEmpty());
        EXPECT_TRUE(line().isEmpty());
        runOut(30);
    }
    EXPECT_EQ(briefings, 1);
    EXPECT_EQ(planOpens, 1);
    EXPECT_EQ(taskOpens, 1);
}

TEST_F(DemoTest, PokesLeaveTheCountsSoThatATapRightAfterIsAnswered)
{
    MascotLife &l = makeDemo();
    QStringList said;
    QObject::connect(&l, &MascotLife::lineChanged, &l, [&] {
        if (!l.lineText().isEmpty())
            said << l.lineText();
    });
    l.playDemo(QStringLiteral("pokes"));
    runOut(60);
    // Wink, tickle, giggle; then the quiet swallows two more taps.
    EXPECT_EQ(said, (QStringList{"Щекотно!", "Хи-хи-хи!"}));
    EXPECT_EQ(l.dayPokes(), 0);
    EXPECT_LT(l.pokeQuietUntil(), now());
    l.poke();
    EXPECT_EQ(l.moodText(), QStringLiteral("wink"));
    EXPECT_EQ(l.dayPokes(), 1);
}

TEST_F(DemoTest, TheStopDuringPokesEndsItAllAtOnce)
{
    MascotLife &l = makeDemo();
    int lines = 0;
    QObject::connect(&l, &MascotLife::lineChanged, &l, [&] { lines += !l.lineText().isEmpty(); });
    l.playDemo(QStringLiteral("pokes"));
    advance(2.2 * 1 + 0.3); // the second tap has tickled
    EXPECT_EQ(line(), QStringLiteral("Щекотно!"));
    stage->setTalk(true, QStringLiteral("…"), MascotStage::messages);
    const int hushes = stage->hushCount();
    l.setForcedNight(true);
    l.stopDemo();
    EXPECT_FALSE(l.demoRunning());
    EXPECT_TRUE(l.demoTitleText().isEmpty());
    EXPECT_TRUE(l.demoTitleDetailText().isEmpty());
    EXPECT_EQ(stage->hushCount(), hushes + 1);
    EXPECT_FALSE(l.mood());
    EXPECT_FALSE(l.dozing());
    EXPECT_FALSE(l.forcedNight());
    EXPECT_TRUE(line().isEmpty());
    const int before = lines;
    advance(30);
    EXPECT_EQ(lines, before); // no further tap
    l.poke();
    EXPECT_EQ(l.moodText(), QStringLiteral("wink"));
}

TEST_F(DemoTest, TheNightSleepLastsTwelveSecondsAndAStopBeforeTheThirdTapKeepsTheMascotUp)
{
    {
        MascotLife &l = makeDemo();
        l.playDemo(QStringLiteral("night"));
        EXPECT_TRUE(l.isNight());
        // The nightcap scene: away at 1.7 s, back with the cap at 4.7 s.
        advance(4.7);
        EXPECT_TRUE(l.nightcap());
        // Taps at 8.7, 11.5 and 14.3 s; asleep 2.2 s after the third.
        advance(16.5 - 4.7);
        ASSERT_EQ(l.awayReason(), MascotLife::Away::sleep);
        EXPECT_EQ(*l.awayUntil(), t0.addMSecs(16'500 + 12'000));
        EXPECT_FALSE(suite.contains(MascotLife::awayUntilKey));
        advance(12);
        EXPECT_FALSE(l.isAway());
        runOut(60);
        EXPECT_EQ(endedAt(banners), 34'600);
        EXPECT_FALSE(l.forcedNight());
        EXPECT_FALSE(l.nightcap()); // 14:00
    }
    {
        MascotLife &l = makeDemo();
        l.playDemo(QStringLiteral("night"));
        advance(12); // two taps
        l.stopDemo();
        advance(30);
        EXPECT_FALSE(l.awayReason());
        EXPECT_FALSE(l.isNight());
        EXPECT_EQ(l.nightPokes(), 0);
    }
}

TEST_F(DemoTest, AtNightTheResetKeepsTheNightcap)
{
    at(14, 23, 30);
    MascotLife &l = makeDemo();
    l.playDemo(QStringLiteral("nightjokes"));
    runOut(600);
    EXPECT_FALSE(l.forcedNight());
    EXPECT_TRUE(l.nightcap());
}

TEST_F(DemoTest, CoffeeScenesShortenTheBreakOnlyWhileTheyPlay)
{
    {
        MascotLife &l = makeDemo();
        l.playDemo(QStringLiteral("coffee"));
        EXPECT_EQ(line(), QStringLiteral("Может, кофе-брейк?"));
        EXPECT_EQ(choiceTitles(), (QStringList{"Да", "Нет"}));
        EXPECT_EQ(l.breakLength(), 25);
        // Answered at 3 s; the cups are back at 8.3 s, the messages open at 11 s
        // and the walk's break begins 8.95 s later.
        advance(11 + 8.95);
        ASSERT_TRUE(l.onCoffeeBreak());
        EXPECT_EQ(*l.awayUntil(), t0.addMSecs(11'000 + 8950 + 25'000));
        runOut(120);
        EXPECT_EQ(l.breakLength(), 1800);
        EXPECT_EQ(desks, (QStringList{"tab", "messages"}));
        EXPECT_FALSE(l.isAway());
    }
    {
        desks.clear();
        MascotLife &l = makeDemo();
        l.playDemo(QStringLiteral("coffee2"));
        advance(40);
        EXPECT_EQ(l.breakLength(), 25);
        // The offer runs out: the colleague comes by himself.
        runOut(120);
        EXPECT_EQ(l.breakLength(), 1800);
        EXPECT_EQ(desks, QStringList{"tab"});
    }
    {
        MascotLife &l = makeDemo();
        l.playDemo(QStringLiteral("coffeeNo"));
        EXPECT_EQ(l.breakLength(), 1800);
        advance(3);
        EXPECT_EQ(line(), QStringLiteral("Ладно, работаем дальше"));
        advance(3);
        EXPECT_TRUE(line().isEmpty());
        runOut(30);
    }
    {
        // Already answered by the user: not answered again.
        MascotLife &l = makeDemo();
        l.playDemo(QStringLiteral("coffeeNo"));
        advance(1);
        chooseTitled(QStringLiteral("Нет"));
        EXPECT_EQ(line(), QStringLiteral("Ладно, работаем дальше"));
        int changes = 0;
        QObject scope;
        QObject::connect(&l, &MascotLife::lineChanged, &scope, [&] { ++changes; });
        advance(2.5);
        EXPECT_EQ(changes, 0);
        advance(0.5);
        EXPECT_TRUE(line().isEmpty()); // its own 3 s
        EXPECT_EQ(changes, 1);
        runOut(30);
    }
    // A real lunch offer afterwards gives 30 minutes again.
    MascotLife &l = *life;
    at(14, 12, 45);
    l.start();
    ticks(1);
    EXPECT_EQ(line(), QStringLiteral("Может, кофе-брейк?"));
    chooseTitled(QStringLiteral("Да"));
    advance(30);
    // Not taken: the colleague comes by himself, then both are off.
    ASSERT_TRUE(l.onCoffeeBreak());
    EXPECT_EQ(l.breakLength(), 1800);
    EXPECT_GT(now().msecsTo(*l.awayUntil()), 1790 * 1000);
}

TEST_F(DemoTest, HelloPlaysTheTenListeningLinesInOrder)
{
    MascotLife &l = makeDemo();
    QStringList said;
    QObject::connect(&l, &MascotLife::lineChanged, &l, [&] {
        if (!l.lineText().isEmpty())
            said << l.lineText();
    });
    l.playDemo(QStringLiteral("hello"));
    runOut(300);
    ASSERT_EQ(said.size(), 10);
    EXPECT_EQ(said.mid(0, 2), MascotJokeWriter::listenMorningLines());
    EXPECT_EQ(said[7], MascotJokeWriter::listenLunchLine());
    EXPECT_EQ(said.mid(8), MascotJokeWriter::listenNightLines());
    const QStringList d = details();
    ASSERT_EQ(d.size(), 10);
    EXPECT_EQ(d[0], QStringLiteral("Приветствие 1 из 10 · утро 1–2, день 3–7, обед 8, ночь 9–10"));
    EXPECT_EQ(d[9], QStringLiteral("Приветствие 10 из 10 · утро 1–2, день 3–7, обед 8, ночь 9–10"));
}

// The helper's states as a fake plays them: six seconds on the clock unless cut short.
QCoro::Task<> fakeStates(int *played, bool *cut)
{
    for (int i = 0; i < 6 && !*cut; ++i)
        co_await sleepFor(1000);
    ++*played;
}

TEST_F(DemoTest, TheHelperStepsWaitForTheHelperAndReturnAtOnceWithoutIt)
{
    int played = 0;
    bool cut = false;
    int lessons = 0;
    bool absent = false;
    const auto helperFor = [&](MascotLife &l) {
        LifeHelperSteps steps;
        steps.absent = [&] { return absent; };
        steps.playStates = [&] { return fakeStates(&played, &cut); };
        steps.stopStates = [&] { cut = true; };
        steps.startLessons = [&] { ++lessons; };
        l.setHelperSteps(steps);
    };
    const struct {
        const char *key;
        bool absent;
        qint64 ms;
        int played;
        int lessons;
    } cases[] = {
        {"helperstates", false, 6000 + 2500, 1, 0},
        {"helpertutorial", false, 37'000 + 2500, 0, 1},
        {"helperstates", true, 2500, 0, 0},
        {"helpertutorial", true, 2500, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.absent ? " absent" : ""));
        played = lessons = 0;
        absent = c.absent;
        MascotLife &l = makeDemo();
        helperFor(l);
        l.playDemo(QString::fromUtf8(c.key));
        runOut(120);
        EXPECT_EQ(endedAt(banners), c.ms);
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(lessons, c.lessons);
    }

    // A stop during the states ends the demo at once and cuts the states short.
    played = 0;
    absent = false;
    MascotLife &l = makeDemo();
    helperFor(l);
    l.playDemo(QStringLiteral("helperstates"));
    advance(2.5);
    l.stopDemo();
    EXPECT_FALSE(l.demoRunning());
    EXPECT_TRUE(cut);
    advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(played, 1);
}

TEST_F(DemoTest, AStopWithNoDemoLeavesTheMascotAsItIs)
{
    MascotLife &l = makeDemo();
    l.say(QStringLiteral("Своя реплика"));
    l.setMood(MascotMood::Proud);
    l.stopDemo();
    EXPECT_EQ(line(), QStringLiteral("Своя реплика"));
    EXPECT_EQ(l.moodText(), QStringLiteral("proud"));
    EXPECT_TRUE(banners.isEmpty());
}

TEST_F(DemoTest, AStopInTheJokesLoopStopsBeforeTheNextLine)
{
    MascotLife &l = makeDemo();
    int said = 0;
    QObject::connect(&l, &MascotLife::lineChanged, &l, [&] { said += !l.lineText().isEmpty(); });
    l.playDemo(QStringLiteral("jokes"));
    advance(1.1);
    EXPECT_EQ(said, 1);
    l.stopDemo();
    advance(120);
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(details().size() == 1);
    EXPECT_TRUE(l.demoTitleDetailText().isEmpty());
}

} // namespace
} // namespace dunmar::test

namespace dunmar::test {
namespace {

class DemoResetTest : public DemoFixture
{
protected:
    // The mascot as it is outside a demo at this moment of the test's clock.
    void expectOrdinary(bool night, const char *when)
    {
        SCOPED_TRACE(when);
        const MascotLife &l = *life;
        EXPECT_FALSE(l.demoRunning());
        EXPECT_TRUE(l.demoTitleText().isEmpty());
        EXPECT_TRUE(l.demoTitleDetailText().isEmpty());
        EXPECT_FALSE(l.mood());
        EXPECT_FALSE(l.dozing());
        EXPECT_FALSE(l.forcedNight());
        EXPECT_EQ(l.isNight(), night);
        EXPECT_EQ(l.nightcap(), night);
        EXPECT_EQ(l.breakLength(), 1800);
        EXPECT_TRUE(l.lineText().isEmpty());
        EXPECT_TRUE(l.choices().isEmpty());
        EXPECT_EQ(l.dayPokes(), 0);
        EXPECT_EQ(l.nightPokes(), 0);
        EXPECT_LT(l.pokeQuietUntil(), now());
        EXPECT_FALSE(l.isAway());
        EXPECT_FALSE(l.stepping());
        EXPECT_EQ(l.cups(), 0);
        EXPECT_FALSE(l.partner());
        EXPECT_FALSE(l.flirting());
        EXPECT_FALSE(l.handoff());
        EXPECT_FALSE(l.walk());
        EXPECT_FALSE(l.leavingTogether());
        EXPECT_FALSE(l.offering());
        EXPECT_FALSE(stage->talking());
        EXPECT_FALSE(stage->line());
    }
};

TEST_F(DemoResetTest, AStopAtARandomMomentOfEachScenarioLeavesTheOrdinaryState)
{
    QRandomGenerator random(5701);
    constexpr int stopsEach = 6;
    int stops = 0;
    for (const bool night : {false, true}) {
        for (const DemoScenario &row : MascotLife::demoScenarios()) {
            SCOPED_TRACE(row.key.toStdString() + (night ? " at night" : " by day"));
            // Its length first, then a run stopped somewhere inside it.
            at(14, night ? 23 : 14, 30);
            makeDemo();
            life->playDemo(row.key);
            runOut(900);
            const qint64 length = endedAt(banners);
            ASSERT_GT(length, 0);

            for (int i = 0; i < stopsEach; ++i) {
                at(14, night ? 23 : 14, 30);
                MascotLife &l = makeDemo();
                l.playDemo(row.key);
                const qint64 stopAt = qint64(random.bounded(quint32(length)));
                SCOPED_TRACE(stopAt);
                clock->advance(stopAt);
                ASSERT_TRUE(l.demoRunning());
                l.stopDemo();
                ++stops;
                expectOrdinary(night, "right after the stop");
                advance(120);
                expectOrdinary(night, "two minutes later");
            }
        }
    }
    EXPECT_EQ(stops, 2 * 23 * stopsEach);
}

// Nothing of the day's memory changes over the whole demo: the said lines,
// the lists' positions, the written stock and the once-a-day guards.
TEST_F(DemoResetTest, TheDaysMemoryIsTheSameBytesAfterAllInARow)
{
    const auto guarded = [](const QString &key) {
        return key == QLatin1String("jokesSaid") || key.startsWith(QLatin1String("jokes."))
               || key == QLatin1String("mascotStock") || key.startsWith(QLatin1String("life."))
               || key.startsWith(QLatin1String("nightSaid.")) || key == QLatin1String("lifeCoffeeDay")
               || key == QLatin1String("lifeJokeCount");
    };
    const auto stored = [&] {
        EXPECT_TRUE(suite.flush());
        QFile file(home.path() + QStringLiteral("/life.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject kept;
        for (auto it = all.begin(); it != all.end(); ++it)
            if (guarded(it.key()))
                kept.insert(it.key(), it.value());
        return QJsonDocument(kept).toJson(QJsonDocument::Compact);
    };
    int writes = 0;
    QByteArray after;
    // Lunch, with a joke due; and the night, whose scenes say their lines once.
    for (const int hour : {12, 23}) {
        SCOPED_TRACE(hour);
        at(14, hour, 45);
        const qint64 yesterday = today().addDays(-1).toMSecsSinceEpoch();
        suite.setValue(QStringLiteral("jokesSaid"), QStringList{"раз", "два"});
        suite.setValue(QStringLiteral("jokes.solo"), QVariantList{1, 2});
        suite.setValue(QStringLiteral("mascotStock"), QVariantMap{{"solo", QStringList{"Облако шутит"}}});
        suite.setValue(QStringLiteral("life.morning"), yesterday);
        suite.setValue(QStringLiteral("nightSaid.left"), yesterday);
        suite.setValue(QStringLiteral("lifeCoffeeDay"), yesterday);
        suite.setValue(QStringLiteral("lifeJokeCount"), 1);
        const QByteArray before = stored();
        ASSERT_EQ(QJsonDocument::fromJson(before).object().size(), 7);

        MascotLife &l = makeDemo();
        l.setNextJoke(now());
        l.start();
        writes = 0;
        after.clear();
        QObject::connect(&suite, &SettingsSuite::valueChanged, &l,
                         [&](const QString &key) { writes += guarded(key); });
        QObject::connect(&l, &MascotLife::demoChanged, &l, [&] {
            if (!l.demoRunning())
                after = stored();
        });
        l.playDemo();
        runOut();
        ASSERT_FALSE(l.demoRunning());
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(after, before);
    }
}

} // namespace
} // namespace dunmar::test
