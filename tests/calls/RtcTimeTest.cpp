// What the calls hand the WebRTC library of times, delays and rates: never
// negative, a stream's stamps strictly increasing from every thread.
#include "calls/rtc/RtcTime.h"

#include <modules/video_coding/timing/timestamp_extrapolator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace dunmar::calls {
namespace {

TEST(RtcTime, StampsFollowTheClockAndNeverGoBackOrBelowNothing)
{
    // The clock's readings and the stamps they must give, in turn.
    struct Step {
        qint64 nowUs;
        qint64 stamp;
    };
    const Step steps[] = {
        {-7'734'944'844, 0},   // a reading before the clock's start: nothing, not below it
        {-5, 1},               // still below: one past the last
        {1'000, 1'000},        // the clock
        {1'000, 1'001},        // the same reading twice: one later
        {900, 1'002},          // a reading from a thread held up: after the last
        {40'000, 40'000},      // the clock again
        {39'999, 40'001},
        {1'000'000, 1'000'000},
    };
    MonotonicStamps stamps;
    for (const Step &s : steps)
        EXPECT_EQ(stamps.next(s.nowUs), s.stamp) << "at the reading " << s.nowUs;
}

TEST(RtcTime, StampsFromManyThreadsAreAllDifferentAndEachThreadsRise)
{
    constexpr int threads = 4;
    constexpr int perThread = 20'000;
    MonotonicStamps stamps;
    std::vector<std::vector<qint64>> taken(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Readings that repeat and fall back, as clocks read on different cores may.
            for (int i = 0; i < perThread; ++i)
                taken[t].push_back(stamps.next(qint64(i / 3) - (t % 2 ? 50 : 0)));
        });
    for (auto &w : workers)
        w.join();
    std::vector<qint64> all;
    int checked = 0;
    for (const auto &mine : taken) {
        ASSERT_EQ(int(mine.size()), perThread);
        for (size_t i = 0; i < mine.size(); ++i) {
            EXPECT_GE(mine[i], 0);
            if (i > 0) {
                EXPECT_GT(mine[i], mine[i - 1]);
            }
            ++checked;
        }
        all.insert(all.end(), mine.begin(), mine.end());
    }
    EXPECT_EQ(checked, threads * perThread);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two frames got one stamp";
}

TEST(RtcTime, TheOutputsDelayIsWhatItHoldsAndNeverNegative)
{
    // 48 000 samples a second: 96 bytes a millisecond.
    struct Case {
        qint64 buffer, free, pending, ring;
        int ms;
    } const cases[] = {
        {5'760, 5'760, 0, 0, 0},           // all free: nothing held
        {5'760, 0, 0, 0, 60},              // the full 60 ms buffer
        {5'760, 2'880, 960, 480, 50},      // 30 ms buffered, 10 ms pending, 10 ms in the ring
        {5'760, 19'200, 0, 0, 0},          // a server that grew its buffer reports more room: empty, not -140 ms
        {5'760, 19'200, 960, 0, 10},       // ... and what waits still counts
        {5'760, 0, 960'000, 0, 500},       // more than the echo canceller takes: its longest
        {0, 0, -5, -5, 0},                 // nonsense counts: nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(outputHeldMs(c.buffer, c.free, c.pending, c.ring, 48'000), c.ms)
            << c.buffer << " " << c.free << " " << c.pending << " " << c.ring;
    EXPECT_EQ(outputHeldMs(5'760, 0, 0, 0, 0), 0) << "no sample rate";
}

TEST(RtcTime, DelaysRatesAndSpansHandedOnAreNeverNegative)
{
    EXPECT_EQ(audioDelayMs(-7'734'944'844), 0);
    EXPECT_EQ(audioDelayMs(-1), 0);
    EXPECT_EQ(audioDelayMs(70), 70);
    EXPECT_EQ(audioDelayMs(65'535), longestAudioDelayMs);

    EXPECT_EQ(rateOrNone(std::nullopt), std::nullopt);
    EXPECT_EQ(rateOrNone(-1), std::nullopt);
    EXPECT_EQ(rateOrNone(0), 0);
    EXPECT_EQ(rateOrNone(2'000'000), 2'000'000);

    EXPECT_EQ(estimateOrNone(-1.0), std::nullopt);
    EXPECT_EQ(estimateOrNone(std::nan("")), std::nullopt);
    EXPECT_EQ(estimateOrNone(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(estimateOrNone(1.5e6), 1.5e6);

    EXPECT_EQ(boundedSeconds(std::nan(""), 60), 0);
    EXPECT_EQ(boundedSeconds(-0.5, 60), 0);
    EXPECT_EQ(boundedSeconds(0.8, 60), 0.8);
    EXPECT_EQ(boundedSeconds(std::numeric_limits<double>::infinity(), 60), 60);
}

TEST(RtcTime, AQuietVideoSourcesLastFrameIsDueAgainAfterTheLongestPause)
{
    struct Case {
        qint64 lastUs, nowUs;
        bool due;
    } const cases[] = {
        {-1, 5'000'000, false},         // nothing handed on yet: nothing to repeat
        {2'000'000, 2'999'999, false},  // just under the pause
        {2'000'000, 3'000'000, true},   // the pause
        {2'000'000, 60'000'000, true},  // a camera off for a minute
        {2'000'001, 2'000'000, false},  // a stamp past the clock (one per frame at most)
    };
    for (const Case &c : cases)
        EXPECT_EQ(videoRepeatDue(c.lastUs, c.nowUs), c.due) << c.lastUs << " " << c.nowUs;
    EXPECT_LT(longestVideoPauseUs, 10'000'000) << "the receiver starts its clock mapping afresh after 10 s";
}

// The receiving side's mapping of a video stream's 90 kHz stamps to its own
// clock, fed the frames a sender hands on: 5 s of camera, the camera off for
// half a minute (its source looked at every quarter pause, as the call's
// sources are), 5 s of camera again. The stamps wrap 2.5 s in. Without the
// repeats the library's mapping starts afresh after the pause, keeps the
// stamp it had unwrapped before the wrap, and places the next frame hours
// before its clock's start: it aborts there ("value >= 0").
TEST(RtcTime, AReceiverPlacesEveryFrameOfACameraTurnedOffForHalfAMinuteAcrossTheStampsWrap)
{
    constexpr qint64 frameUs = 33'333, lookUs = longestVideoPauseUs / 4;
    constexpr qint64 offAtUs = 5'000'000, onAtUs = 35'000'000, endUs = 40'000'000;
    constexpr qint64 receiverStartUs = 3'600'000'000; // the receiver's clock an hour after its start
    constexpr qint64 transitUs = 30'000;
    const quint32 stampAtZero = quint32(0x1'0000'0000LL - 90 * 2'500); // wraps at 2.5 s

    webrtc::TimestampExtrapolator receiver(webrtc::Timestamp::Micros(receiverStartUs));
    qint64 lastHandedOn = -1, nextFrame = 0, nextLook = lookUs;
    int placed = 0, repeats = 0;
    qint64 longestGap = 0;
    const auto handOn = [&](qint64 atUs) {
        if (lastHandedOn >= 0)
            longestGap = std::max(longestGap, atUs - lastHandedOn);
        lastHandedOn = atUs;
        const auto stamp = quint32(stampAtZero + quint32(atUs / 1000 * 90));
        const auto arrival = webrtc::Timestamp::Micros(receiverStartUs + atUs + transitUs);
        receiver.Update(arrival, stamp);
        const auto local = receiver.ExtrapolateLocalTime(stamp);
        ASSERT_TRUE(local.has_value()) << "at " << atUs;
        EXPECT_LT(std::abs(local->us() - arrival.us()), 1'000'000) << "at " << atUs;
        ++placed;
    };
    while (nextFrame < endUs || nextLook < endUs) {
        const bool cameraRuns = nextFrame < offAtUs || nextFrame >= onAtUs;
        if (nextFrame <= nextLook) {
            if (cameraRuns)
                handOn(nextFrame);
            nextFrame += frameUs;
        } else {
            if (videoRepeatDue(lastHandedOn, nextLook)) {
                handOn(nextLook);
                ++repeats;
            }
            nextLook += lookUs;
        }
    }
    EXPECT_LE(longestGap, longestVideoPauseUs + lookUs);
    EXPECT_GE(repeats, 25) << "about one a second while the camera is off";
    EXPECT_EQ(placed, 301 + repeats); // 151 + 150 camera frames and the repeats
}

} // namespace
} // namespace dunmar::calls
