#include "StageFixture.h"

#include "mascot/DemoRun.h"

namespace dunmar::test {
namespace {

// Awaits a step and notes the moment it returned.
QCoro::Task<> noteEnd(QCoro::Task<> step, std::function<void()> done)
{
    co_await std::move(step);
    done();
}

class DemoStepsTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        QObject::connect(life.get(), &MascotLife::demoChanged, life.get(),
                         [this] { detailsSeen.append({ms(), life->demoTitleDetailText()}); });
    }
    void play(QCoro::Task<> step)
    {
        endedAt = -1;
        noteEnd(std::move(step), [this] { endedAt = ms(); });
    }
    QList<std::pair<qint64, QString>> detailsSeen;
    qint64 endedAt = -1;
};

TEST_F(DemoStepsTest, ThePlacementDemoPlaysTheEightDialoguesAndBlinksOnTheCountdown)
{
    QList<std::pair<qint64, bool>> blinks;
    QObject::connect(stage.get(), &MascotStage::blinkChanged, stage.get(),
                     [&] { blinks.append({ms(), stage->blink()}); });
    play(stage->playPlacementDemo());
    until(10 * 60'000);
    ASSERT_GE(endedAt, 0);

    const QList<StageDialogue> &script = MascotStage::talkScript();
    ASSERT_EQ(script.size(), 8);
    // Each line for 1.6 s and 0.045 s a character, a hush after each
    // dialogue, 1.5 s between them; 0.38 s of blink after "Три!".
    qint64 t = 0;
    int row = 0;
    int dialogues = 0;
    for (const StageDialogue &dialogue : script) {
        for (const StageLine &line : dialogue) {
            ASSERT_LT(row, shown.size());
            EXPECT_EQ(shown[row], (Shown{t, line.speaker, line.text}));
            ++row;
            t += 1600 + 45 * line.text.size();
        }
        if (dialogue.constLast().text == QStringLiteral("Три!")) {
            EXPECT_EQ(blinks, (QList<std::pair<qint64, bool>>{{t, true}, {t + 380, false}}));
            t += 380;
        }
        ASSERT_LT(row, shown.size());
        EXPECT_EQ(shown[row], (Shown{t, -1, QString()}));
        ++row;
        ++dialogues;
        t += 1500;
    }
    EXPECT_EQ(dialogues, 8);
    EXPECT_EQ(row, shown.size());
    EXPECT_EQ(endedAt, t);
    // The detail names where the speaker sits, and goes at the end.
    for (const auto &[at, detail] : detailsSeen)
        EXPECT_TRUE(detail == QStringLiteral("Помощник на странице") || detail == QStringLiteral("Помощник слева")
                    || (detail.isEmpty() && at == t))
            << detail.toStdString();
    EXPECT_EQ(detailsSeen.constFirst().second, QStringLiteral("Помощник на странице"));
    EXPECT_TRUE(life->demoTitleDetailText().isEmpty());
    EXPECT_FALSE(stage->talkedThisLaunch());
}

TEST_F(DemoStepsTest, TheTitledDemoCountsTheDialoguesAndNamesTheSpeaker)
{
    const struct {
        int speaker;
        const char *detail;
    } cases[] = {
        {0, "Разговор 3 из 8 · помощник слева"},
        {1, "Разговор 3 из 8 · помощник на странице"},
        {2, "Разговор 3 из 8 · за ноутбуком"},
        {3, "Разговор 3 из 8 · Zer Ero"},
        {5, "Разговор 3 из 8 · "},
        {-1, "Разговор 3 из 8 · "},
    };
    for (const auto &c : cases) {
        start(14, 10, 0);
        QObject::connect(life.get(), &MascotLife::demoChanged, life.get(),
                         [this] { detailsSeen.append({ms(), life->demoTitleDetailText()}); });
        detailsSeen.clear();
        QList<StageDialogue> dialogues(8, StageDialogue{StageLine{0, QStringLiteral("абв")}});
        dialogues[2] = StageDialogue{StageLine{c.speaker, QStringLiteral("Да")}};
        play(stage->playDemoLine(dialogues, QStringLiteral("Разговор")));
        until(60'000);
        // 0.3 s; each line 1.6 + 0.045 × 3 s (the third 1.6 + 0.09 s), 1.2 s after each.
        const qint64 one = 1600 + 135 + 1200;
        ASSERT_GE(shown.size(), 6);
        EXPECT_EQ(shown[4], (Shown{300 + 2 * one, c.speaker, QStringLiteral("Да")}));
        EXPECT_EQ(detailsSeen[2], (std::pair<qint64, QString>{300 + 2 * one, QString::fromUtf8(c.detail)}));
        EXPECT_EQ(endedAt, 300 + 7 * one + 1600 + 90 + 1200);
        EXPECT_TRUE(life->demoTitleDetailText().isEmpty());
    }
}

TEST_F(DemoStepsTest, ATitledDemoWithNoDialoguesWaitsAndClearsTheDetail)
{
    life->setDemoDetail(QStringLiteral("прежнее"));
    play(stage->playDemoLine({}, QStringLiteral("Разговор")));
    until(299);
    EXPECT_EQ(endedAt, -1);
    EXPECT_EQ(life->demoTitleDetailText(), QStringLiteral("прежнее"));
    until(300);
    EXPECT_EQ(endedAt, 300);
    EXPECT_TRUE(life->demoTitleDetailText().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DemoStepsTest, ACancelMidLineEndsTheWaitAtOnce)
{
    for (const bool placement : {false, true}) {
        start(14, 10, 0);
        auto run = std::make_shared<DemoRun>();
        const QList<StageDialogue> dialogues{
            StageDialogue{StageLine{1, QStringLiteral("Первая")}, StageLine{0, QStringLiteral("Вторая")}},
            StageDialogue{StageLine{3, QStringLiteral("Третья")}}};
        play(placement ? stage->playPlacementDemo(run) : stage->playDemoLine(dialogues, QStringLiteral("Т"), run));
        until(placement ? 1000 : 1300);
        ASSERT_TRUE(stage->talking());
        const int lines = int(shown.size());
        run->cancel();
        EXPECT_EQ(endedAt, ms());
        EXPECT_FALSE(stage->talking());
        EXPECT_FALSE(stage->line());
        EXPECT_TRUE(life->demoTitleDetailText().isEmpty());
        until(60'000);
        EXPECT_EQ(int(shown.size()), lines + 1); // the hush only
    }
}

TEST_F(DemoStepsTest, TheDemoCancelsTheRunningSceneAndThePageScenesKeepQuietWhileItRuns)
{
    life->setStage(stage.get());
    // The messages page's remark is due 1.2 s after it opens.
    stage->remarkOnMessages(6, 4);
    life->playDemo(QStringLiteral("remarks"));
    until(5 * 60'000);
    EXPECT_FALSE(life->demoRunning());
    // Nine lines by the messages mascot, none of the page's own.
    int lines = 0;
    for (const Shown &s : shown)
        if (s.speaker >= 0) {
            EXPECT_EQ(s.speaker, MascotStage::messages);
            ++lines;
        }
    EXPECT_EQ(lines, 9);
    EXPECT_TRUE(stage->remarked().isEmpty());
    EXPECT_FALSE(suite.contains(QStringLiteral("jokesSaid")));
}

} // namespace
} // namespace dunmar::test
