#include "kit/FrameBeat.h"
#include "platform/Clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

// Beats fall at 0, 33, 67, 100, 133, 167, 200, 233, 267 … ms.
TEST(FrameBeatRule, AFrameComesOnTheBeatNearestItsTime)
{
    struct Case {
        qint64 now, wait, until;
        const char *what;
    };
    const Case cases[] = {
        {0, 33, 33, "one beat on"},
        {2, 33, 31, "a tick that came late keeps to the beat"},
        {20, 33, 47, "67 lies nearer 53 than 33 does"},
        {30, 1, 3, "the beat just ahead"},
        {33, 1, 34, "never the beat it is on"},
        {1000, 0, 33, "nor now"},
        {0, 250, 267, "a slow frame: 267 and 233 lie as near, the later one"},
        {0, 240, 233, "a slow frame a little early"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(beat::untilBeat(c.now, c.wait), c.until) << c.what;
}

TEST(FrameBeatRule, BeatsWhileRunningThirtyASecond)
{
    ScopedVirtualClock clock;
    FrameBeat beat;
    QSignalSpy beats(&beat, &FrameBeat::beat);
    beat.setRunning(true);
    clock->advance(1000);
    EXPECT_EQ(beats.count(), 30);
    beat.setRunning(false);
    clock->advance(1000);
    EXPECT_EQ(beats.count(), 30);
}
