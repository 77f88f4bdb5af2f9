// What the circle recording overlay shows: the circle's diameter for an
// area, the ring's share of the minute, the hint line and the colours of
// both looks; and the paused loop of takes.
#include "chatmedia/CircleOverlayLook.h"
#include "chatmedia/CircleTakeLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar::chatmedia;

namespace {

TEST(CircleOverlayLook, TheDiameterFollowsTheArea)
{
    struct Case {
        double width, height, diameter;
    };
    const Case cases[] = {
        {300, 400, 230},   // min(380, 252, 230)
        {5000, 5000, 380}, // the largest
        {200, 300, 180},   // 152 and 130 are below the least
        {400, 600, 352},   // the width decides
        {0, 0, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " × " << c.height);
        EXPECT_DOUBLE_EQ(CircleOverlayLook::circleDiameter(c.width, c.height), c.diameter);
    }
    CircleOverlayLook look;
    QSignalSpy changed(&look, &CircleOverlayLook::changed);
    look.setAreaWidth(300);
    look.setAreaHeight(400);
    EXPECT_DOUBLE_EQ(look.diameter(), 230);
    EXPECT_EQ(changed.count(), 2);
}

TEST(CircleOverlayLook, TheRingFillsOverTheMinute)
{
    struct Case {
        double seconds, progress;
    };
    const Case cases[] = {{0, 0}, {15, 0.25}, {30, 0.5}, {60, 1}, {75, 1}, {-3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_DOUBLE_EQ(CircleOverlayLook::ringProgress(c.seconds), c.progress);
    }
    EXPECT_DOUBLE_EQ(CircleOverlayLook::ringProgress(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(CircleOverlayLook, TheHintOrASpace)
{
    CircleOverlayLook look;
    EXPECT_EQ(look.hint(), QStringLiteral(" "));
    look.setTapToCancel(true);
    EXPECT_EQ(look.hint(), QStringLiteral("Нажмите мимо кружка — отмена"));
}

TEST(CircleOverlayLook, ColoursByLookAndPause)
{
    struct Case {
        bool plain, paused;
        QColor fill, ring;
    };
    const QColor paused = QColor::fromRgbF(1, 1, 1, 0.7f);
    const Case cases[] = {
        {false, false, QColor(18, 19, 27), QColor(217, 122, 108)},
        {true, false, QColor(11, 16, 27), QColor(217, 112, 95)},
        {false, true, QColor(18, 19, 27), paused},
        {true, true, QColor(11, 16, 27), paused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "plain " << c.plain << " paused " << c.paused);
        CircleOverlayLook look;
        look.setPlain(c.plain);
        look.setPaused(c.paused);
        EXPECT_EQ(look.circleFill(), c.fill);
        EXPECT_EQ(look.ringColor(), c.ring);
        // The same in both looks.
        EXPECT_EQ(look.trackColor(), QColor::fromRgbF(1, 1, 1, 0.14f));
        EXPECT_EQ(look.badgeColor(), QColor::fromRgbF(0, 0, 0, 0.45f));
        EXPECT_EQ(look.flipColor(), QColor::fromRgbF(1, 1, 1, 0.16f));
        EXPECT_EQ(look.hintColor(), QColor::fromRgbF(1, 1, 1, 0.75f));
        EXPECT_EQ(look.shadowColor(), QColor::fromRgbF(0, 0, 0, 0.45f));
    }
}

QString file(const CircleTakeLoop &loop)
{
    return loop.source().toLocalFile();
}

TEST(CircleTakeLoop, PlaysTheTakesInOrderAndRoundAgain)
{
    CircleTakeLoop loop;
    loop.refresh(true, {"/s/a.mp4", "/s/b.mp4", "/s/c.mp4"});
    EXPECT_EQ(file(loop), "/s/a.mp4");
    EXPECT_FALSE(loop.showing());
    EXPECT_TRUE(loop.ready(true));
    EXPECT_TRUE(loop.showing());
    QStringList played{file(loop)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(loop.ended());
        EXPECT_TRUE(loop.ready(true)); // each next take plays once loaded
        played << file(loop);
    }
    EXPECT_EQ(played, QStringList({"/s/a.mp4", "/s/b.mp4", "/s/c.mp4", "/s/a.mp4", "/s/b.mp4"}));
}

TEST(CircleTakeLoop, ASingleTakeStartsOver)
{
    CircleTakeLoop loop;
    loop.refresh(true, {"/s/a.mp4"});
    ASSERT_TRUE(loop.ready(true));
    QSignalSpy source(&loop, &CircleTakeLoop::sourceChanged);
    EXPECT_TRUE(loop.ended());
    EXPECT_EQ(file(loop), "/s/a.mp4");
    EXPECT_EQ(source.count(), 0);
}

TEST(CircleTakeLoop, NoTakesNothingLoops)
{
    CircleTakeLoop loop;
    loop.refresh(true, {});
    EXPECT_TRUE(loop.source().isEmpty());
    EXPECT_FALSE(loop.ready(true));
    EXPECT_FALSE(loop.showing());
}

TEST(CircleTakeLoop, ResumingStopsTheLoopAtOnce)
{
    CircleTakeLoop loop;
    loop.refresh(true, {"/s/a.mp4", "/s/b.mp4"});
    ASSERT_TRUE(loop.ready(true));
    loop.refresh(false, {"/s/a.mp4", "/s/b.mp4"});
    EXPECT_FALSE(loop.showing());
    EXPECT_TRUE(loop.source().isEmpty());
}

TEST(CircleTakeLoop, ALoopReadyAfterTheResumeChangesNothing)
{
    CircleTakeLoop loop;
    loop.refresh(true, {"/s/a.mp4"});
    // Resumed while the take still loads: the player's late answer finds it
    // recording again.
    EXPECT_FALSE(loop.ready(false));
    EXPECT_FALSE(loop.showing());
}

TEST(CircleTakeLoop, OfOverlappingRefreshesTheLastWins)
{
    CircleTakeLoop loop;
    // Paused, resumed and paused again before anything loaded; then the
    // take being written closes and the takes grow.
    loop.refresh(true, {"/s/a.mp4"});
    loop.refresh(false, {"/s/a.mp4"});
    loop.refresh(true, {"/s/a.mp4"});
    loop.refresh(true, {"/s/a.mp4", "/s/b.mp4"});
    EXPECT_EQ(file(loop), "/s/a.mp4");
    EXPECT_TRUE(loop.ready(true));
    EXPECT_EQ(loop.files(), QStringList({"/s/a.mp4", "/s/b.mp4"}));
    EXPECT_FALSE(loop.ended());
    EXPECT_EQ(file(loop), "/s/b.mp4");
    // Grown again while the second take plays: the loop starts over with all.
    loop.refresh(true, {"/s/a.mp4", "/s/b.mp4", "/s/c.mp4"});
    EXPECT_EQ(file(loop), "/s/a.mp4");
    EXPECT_TRUE(loop.showing());
}

} // namespace
