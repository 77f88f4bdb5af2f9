// What the calls hand the WebRTC library of times, delays and rates: never
// negative, a stream's stamps strictly increasing from every thread.
#include "calls/rtc/RtcTime.h"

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

} // namespace
} // namespace dunmar::calls
