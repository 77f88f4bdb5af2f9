// The shared stage of the desk mascots and its scenes, in virtual time.
#include "StageFixture.h"

#include "platform/Graphemes.h"
#include "support/RandomInput.h"

#include <QSignalSpy>

namespace dunmar {
namespace {

using test::StageFixture;
using Shown = StageFixture::Shown;
using Kind = MascotJokeWriter::Kind;

const Shown hushAt(qint64 at)
{
    return {at, -1, QString()};
}

// --- The stage itself ---

TEST_F(StageFixture, ASecondReactionKeepsItsMoodForItsOwnFullTime)
{
    stage->react(MascotMood::Happy);
    EXPECT_EQ(stage->reaction(), MascotMood::Happy);
    until(1000);
    stage->react(MascotMood::Love);
    EXPECT_EQ(stage->reaction(), MascotMood::Love);
    until(1600); // the first one's time: it clears nothing
    EXPECT_EQ(stage->reaction(), MascotMood::Love);
    until(2599);
    EXPECT_EQ(stage->reaction(), MascotMood::Love);
    until(2600);
    EXPECT_EQ(stage->reaction(), std::nullopt);
}

TEST_F(StageFixture, HushingWithNothingShownChangesNothing)
{
    QSignalSpy talk(stage.get(), &MascotStage::talkChanged);
    stage->hush();
    EXPECT_EQ(talk.count(), 0);
    EXPECT_EQ(stage->hushCount(), 0);
    EXPECT_FALSE(stage->talking());
}

// 1.6 s and 0.045 s for every character as the user sees one.
TEST_F(StageFixture, ALineStaysByItsLength)
{
    struct Case
    {
        QString text;
        qint64 ms;
    };
    const QList<Case> cases{
        {QString(), 1600},
        {QString(40, QLatin1Char('a')), 3400},
        {QString(20, QChar(0x0416)), 2500},            // Cyrillic letters
        {QStringLiteral("\U0001F44D\U0001F3FD"), 1645}, // one thumb with its skin tone
    };
    for (const Case &c : cases) {
        start(14, 10, 0);
        stage->playLines({{MascotStage::sidebar, c.text}});
        EXPECT_TRUE(stage->talking());
        until(c.ms - 1);
        EXPECT_TRUE(stage->talking()) << c.ms;
        until(c.ms);
        EXPECT_FALSE(stage->talking()) << c.ms;
        EXPECT_EQ(shown, (QList<Shown>{{0, 0, c.text}, hushAt(c.ms)}));
    }
}

TEST_F(StageFixture, LinesFollowOneAnotherWithoutAHushBetween)
{
    stage->playLines({{MascotStage::assistant, QStringLiteral("Раз")}, {MascotStage::sidebar, QString()}});
    until(10'000);
    // "Раз" is 3 characters: 1.735 s.
    EXPECT_EQ(shown, (QList<Shown>{{0, 1, QStringLiteral("Раз")}, {1735, 0, QString()}, hushAt(3335)}));
}

TEST_F(StageFixture, ASheetStopsADialogueBeforeItsNextLine)
{
    stage->playLines({{MascotStage::sidebar, QStringLiteral("Раз")},
                      {MascotStage::assistant, QStringLiteral("Два")},
                      {MascotStage::sidebar, QStringLiteral("Три")}});
    until(500);
    MascotClock::shared()->setCovers(1);
    until(10'000);
    EXPECT_EQ(shown, (QList<Shown>{{0, 0, QStringLiteral("Раз")}, hushAt(1735)}));
    EXPECT_FALSE(stage->scenePlaying());
}

TEST_F(StageFixture, TheClockPausingHushesTheSharedStage)
{
    MascotStage *shared = MascotStage::shared();
    shared->setTalk(true, QStringLiteral("Привет"), MascotStage::sidebar);
    MascotClock::shared()->setCovers(1);
    EXPECT_FALSE(shared->talking());
    EXPECT_EQ(shared->line(), std::nullopt);
}

// With the strict look no entry starts a scene, yet each stops the running one.
TEST_F(StageFixture, WithoutMascotsNoEntryStartsAScene)
{
    const QList<std::function<void(MascotStage &)>> entries{
        [](MascotStage &s) { s.remarkOnMessages(0, 7); },
        [](MascotStage &s) { s.startChatter(); },
        [](MascotStage &s) { s.greetAssistant(); },
    };
    int checked = 0;
    for (const auto &entry : entries) {
        start(14, 10, 0);
        suite.remove(QStringLiteral("mascotStyle"));
        stage->startChatter(); // Bob's wait of 10 s
        ASSERT_TRUE(stage->scenePlaying());
        suite.setValue(QStringLiteral("mascotStyle"), QStringLiteral("none"));
        entry(*stage);
        EXPECT_FALSE(stage->scenePlaying());
        until(120'000);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(stage->bobTalked());
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// Cloud-written lines reach the stage as they are: any speaker number, any
// text up to the writer's bound. Each line stays 1.6 s and 0.045 s a
// character, in order, and the stage hushes after the last.
TEST_F(StageFixture, RandomDialoguesPlayLineByLine)
{
    test::Mutator random(7501);
    test::ReachCount reach;
    for (int round = 0; round < 60; ++round) {
        start(14, 10, 0);
        StageDialogue dialogue;
        const int count = random.below(MascotJokeWriter::maxDialogueLines + 1);
        for (int i = 0; i < count; ++i) {
            QString text = random.chance(20) ? random.hostileString() : random.randomString(500);
            text.truncate(MascotJokeWriter::maxItemLength);
            dialogue.append({random.below(6) - 1, text});
        }
        QList<Shown> expected;
        qint64 at = 0;
        for (const StageLine &line : dialogue) {
            expected.append({at, line.speaker, line.text});
            at += 1600 + 45 * graphemeCount(line.text);
        }
        if (!dialogue.isEmpty())
            expected.append(hushAt(at));
        stage->playLines(dialogue);
        until(at + 1);
        EXPECT_EQ(shown, expected) << round;
        EXPECT_FALSE(stage->scenePlaying());
        reach.count(shown == expected && !dialogue.isEmpty());
    }
    EXPECT_EQ(reach.tried, 60);
    EXPECT_GE(reach.reached, 50);
}

// --- The assistant page ---

TEST_F(StageFixture, TheCountdownPlaysAfterFortySecondsIdleAndBlinks)
{
    onlyChoice(QStringLiteral("talk"), 4, 8);
    QList<std::pair<qint64, bool>> blinks;
    QObject::connect(stage.get(), &MascotStage::blinkChanged, stage.get(),
                     [&] { blinks.append({ms(), stage->blink()}); });
    openAssistant();
    until(41'999); // checks at 2, 4 … 40 s find 40 s of quiet at most
    EXPECT_TRUE(shown.isEmpty());
    until(60'000);
    // Lines of 21, 18, 4, 4 and 4 characters from 42 s; "Три!" stays 1.78 s.
    EXPECT_EQ(shown, (QList<Shown>{
                         {42'000, 1, QStringLiteral("Давай моргнём вместе?")},
                         {44'545, 0, QStringLiteral("Давай. На счёт три")},
                         {46'955, 1, QStringLiteral("Раз…")},
                         {48'735, 0, QStringLiteral("Два…")},
                         {50'515, 1, QStringLiteral("Три!")},
                         hushAt(53'275),
                     }));
    EXPECT_EQ(blinks, (QList<std::pair<qint64, bool>>{{52'295, true}, {52'675, false}}));
    EXPECT_TRUE(stage->talkedThisLaunch());
    EXPECT_FALSE(stage->scenePlaying());

    // Once a run.
    shown.clear();
    openAssistant();
    until(200'000);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StageFixture, ActivityOnThePagePutsTheDialogueOff)
{
    onlyChoice(QStringLiteral("talk"), 0, 8);
    openAssistant();
    until(30'000);
    stage->setLastActivity(clock->now()); // a message came
    until(71'999);
    EXPECT_TRUE(shown.isEmpty());
    until(72'000);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), (Shown{72'000, 1, QStringLiteral("Он опять с утра открыл задачи и закрыл")}));
}

TEST_F(StageFixture, TypingStopsTheDialogueAndSpendsIt)
{
    onlyChoice(QStringLiteral("talk"), 4, 8);
    QSignalSpy blinks(stage.get(), &MascotStage::blinkChanged);
    openAssistant();
    until(45'000); // the second line shows
    // What the chat does on a non-empty input.
    stage->setLastActivity(clock->now());
    stage->setBusy(true);
    stage->hush();
    until(120'000);
    EXPECT_EQ(shown, (QList<Shown>{
                         {42'000, 1, QStringLiteral("Давай моргнём вместе?")},
                         {44'545, 0, QStringLiteral("Давай. На счёт три")},
                         hushAt(45'000),
                     }));
    EXPECT_EQ(blinks.count(), 0);
    EXPECT_TRUE(stage->talkedThisLaunch());
    EXPECT_FALSE(stage->scenePlaying());
}

TEST_F(StageFixture, LeavingThePageWhileItWaitsEndsTheSceneAndTheNextVisitStartsAnew)
{
    openAssistant();
    until(20'000);
    leavePage();
    EXPECT_FALSE(stage->scenePlaying());
    until(100'000);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(stage->talkedThisLaunch());

    onlyChoice(QStringLiteral("talk"), 0, 8);
    openAssistant(); // at 100 s
    until(141'999);
    EXPECT_TRUE(shown.isEmpty());
    until(142'000);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().speaker, 1);
}

TEST_F(StageFixture, LeavingDuringTheDialogueSpendsIt)
{
    onlyChoice(QStringLiteral("talk"), 4, 8);
    QSignalSpy blinks(stage.get(), &MascotStage::blinkChanged);
    openAssistant();
    until(43'000);
    leavePage();
    EXPECT_EQ(shown, (QList<Shown>{{42'000, 1, QStringLiteral("Давай моргнём вместе?")}, hushAt(43'000)}));
    EXPECT_TRUE(stage->talkedThisLaunch());
    EXPECT_FALSE(stage->scenePlaying());
    // The countdown cut short still blinks, but only for the instant the cancel allows.
    EXPECT_EQ(blinks.count(), 2);
    EXPECT_FALSE(stage->blink());
}

TEST_F(StageFixture, AtNightTheAssistantSaysOneLineTheFirstVisitOnly)
{
    start(14, 23, 30);
    const QStringList nightLines = MascotJokeWriter::nightAssistantLines();
    openAssistant();
    until(1499);
    EXPECT_TRUE(shown.isEmpty());
    until(1500);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].speaker, 1);
    EXPECT_TRUE(nightLines.contains(shown[0].line)) << shown[0].line.toStdString();
    const qint64 end = 1500 + 1600 + 45 * graphemeCount(shown[0].line);
    until(end);
    EXPECT_EQ(shown.last(), hushAt(end));

    shown.clear();
    openAssistant();
    until(end + 60'000);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(stage->talkedThisLaunch());
}

TEST_F(StageFixture, AwayAtNightTheAssistantKeepsTheNightsLine)
{
    start(14, 23, 30);
    life->setAway(MascotLife::Away::sleep, clock->now().addSecs(60));
    openAssistant();
    until(30'000);
    EXPECT_TRUE(shown.isEmpty());
    until(61'000); // back from the break
    openAssistant();
    until(62'500);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].speaker, 1);
}

// --- The messages page ---

TEST_F(StageFixture, TheChatListsRemarkKey)
{
    struct Case
    {
        int rooms;
        int unread;
        const char *key;
    };
    const Case cases[] = {
        {10, 7, "unread"}, {0, 0, "empty"}, {0, 3, "unread"}, {5, 2, "many"},
        {3, 2, ""},        {1, 0, ""},      {4, 2, ""},       {5, 3, "unread"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MascotStage::remarkKey(c.rooms, c.unread), QString::fromUtf8(c.key)) << c.rooms << " " << c.unread;
}

TEST_F(StageFixture, SevenUnreadGiveOneRemarkAndLaterTheFriendsTalkOnce)
{
    const QStringList remarks = MascotJokeWriter::unreadLines(7);
    onlyChoice(QStringLiteral("friends"), 0, int(MascotJokeWriter::friendsDialogues().size()));
    stage->remarkOnMessages(10, 7);
    until(1199);
    EXPECT_TRUE(shown.isEmpty());
    until(1200);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].speaker, 2);
    EXPECT_TRUE(remarks.contains(shown[0].line)) << shown[0].line.toStdString();
    EXPECT_EQ(stage->remarked(), QSet<QString>{QStringLiteral("unread")});
    const qint64 hushed = 1200 + 1600 + 45 * graphemeCount(shown[0].line);
    until(hushed);
    EXPECT_EQ(shown.last(), hushAt(hushed));
    EXPECT_FALSE(stage->friendsTalked());

    // A second visit before the friends have talked: no remark, their talk 25 s after 1.2 s.
    leavePage();
    shown.clear();
    const qint64 second = ms();
    stage->remarkOnMessages(10, 7);
    until(second + 26'199);
    EXPECT_TRUE(shown.isEmpty());
    until(second + 26'200);
    ASSERT_EQ(shown.size(), 1);
    const MascotJokeWriter::Dialogue friends = MascotJokeWriter::friendsDialogues().first();
    EXPECT_EQ(shown[0], (Shown{second + 26'200, friends[0].speaker, friends[0].text}));
    EXPECT_TRUE(stage->friendsTalked());
    until(second + 100'000);
    EXPECT_EQ(shown.size(), friends.size() + 1);

    // Then the page stays silent for the run.
    shown.clear();
    const qint64 third = ms();
    stage->remarkOnMessages(10, 7);
    until(third + 100'000);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StageFixture, AFewRoomsGoStraightToTheFriendsTalk)
{
    stage->remarkOnMessages(3, 2);
    until(26'199);
    EXPECT_TRUE(shown.isEmpty());
    until(26'200);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(stage->remarked().isEmpty());
    EXPECT_TRUE(stage->friendsTalked());
}

TEST_F(StageFixture, TheFriendsWaitForTheMascotToBeBack)
{
    stage->remarkOnMessages(3, 2);
    until(10'000);
    life->setAway(MascotLife::Away::coffee, clock->now().addSecs(60));
    until(100'000);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(stage->friendsTalked());
}

TEST_F(StageFixture, LeavingEarlyByDaySpendsTheRemarkAndShowsNothing)
{
    stage->remarkOnMessages(0, 0);
    until(500);
    leavePage();
    until(100'000);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(stage->remarked(), QSet<QString>{QStringLiteral("empty")});
    EXPECT_FALSE(stage->friendsTalked());
}

TEST_F(StageFixture, AtNightTheMessagesMascotSaysOneLineAndLeavingEarlyStillSpendsIt)
{
    start(14, 23, 30);
    stage->remarkOnMessages(10, 7);
    until(1200);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].speaker, 2);
    EXPECT_TRUE(MascotJokeWriter::nightMessagesLines().contains(shown[0].line));
    until(60'000);
    EXPECT_TRUE(stage->remarked().isEmpty());
    EXPECT_FALSE(stage->friendsTalked());

    // The next night: gone within 1.2 s, the line is spent all the same.
    start(15, 23, 30);
    stage->remarkOnMessages(10, 7);
    until(600);
    leavePage();
    until(2000);
    EXPECT_TRUE(shown.isEmpty());
    stage->remarkOnMessages(10, 7);
    until(60'000);
    EXPECT_TRUE(shown.isEmpty());
}

// A stage going away while the messages page waits ends the scene asking
// no one: no remark is taken from the writer.
TEST_F(StageFixture, AStageGoneDuringTheMessagesWaitAsksNoOne)
{
    stage->remarkOnMessages(0, 0);
    until(600);
    stage.reset();
    until(5000);
    EXPECT_FALSE(suite.contains(writer.positionsKey(QStringLiteral("remarkEmpty"))));
    EXPECT_TRUE(shown.isEmpty());
}

// --- The briefing page ---

TEST_F(StageFixture, BobTalksTenSecondsAfterTheBriefingOpens)
{
    onlyChoice(QStringLiteral("bob"), 1, int(MascotJokeWriter::bobDialogues().size()));
    const MascotJokeWriter::Dialogue bob = MascotJokeWriter::bobDialogues().at(1);
    stage->startChatter();
    until(9999);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(stage->bobTalked());
    until(10'000);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], (Shown{10'000, bob[0].speaker, bob[0].text}));
    EXPECT_TRUE(stage->bobTalked());
    until(100'000);
    EXPECT_EQ(shown.size(), bob.size() + 1);

    shown.clear();
    stage->startChatter();
    until(200'000);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StageFixture, LeavingTheBriefingBeforeTenSecondsPutsBobOff)
{
    stage->startChatter();
    until(9000);
    leavePage();
    until(30'000);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(stage->bobTalked());
    stage->startChatter(); // at 30 s
    until(39'999);
    EXPECT_TRUE(shown.isEmpty());
    until(40'000);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(stage->bobTalked());
}

// Opened five seconds before 23:00: night has come when the 10 s are over.
TEST_F(StageFixture, BobOpenedJustBeforeNightSaysANightLineWithoutTheNightsGuard)
{
    start(14, 22, 59, 55);
    stage->startChatter();
    until(10'000);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].speaker, MascotStage::bob);
    EXPECT_TRUE(MascotJokeWriter::nightBobLines().contains(shown[0].line));
    EXPECT_TRUE(stage->bobTalked());
    until(60'000);

    // The night's own line is still there for the next visit.
    shown.clear();
    const qint64 next = ms();
    stage->startChatter();
    until(next + 1500);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].speaker, MascotStage::bob);
}

} // namespace
} // namespace dunmar
