#include "platform/nn/ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

using namespace dunmar::nn;

TEST(ThreadPool, StretchesGiveEveryIndexOnceAtAnySplit)
{
    ThreadPool pool(4);
    struct Case { int threads, count; };
    // Fewer items than threads, one each, uneven stretches, many per thread.
    const Case cases[] = {{4, 1}, {4, 3}, {4, 4}, {4, 7}, {4, 101}, {3, 64}, {1, 9}, {2, 1000}};
    int checked = 0;
    for (const Case &c : cases) {
        pool.setThreads(c.threads);
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.count));
        for (int round = 0; round < 50; ++round)
            pool.parallelStretches(c.count, [&](int i) { hits[std::size_t(i)].fetch_add(1); });
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(hits[std::size_t(i)].load(), 50) << c.threads << " threads, " << c.count << " items, item " << i;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 1 + 3 + 4 + 7 + 101 + 64 + 9 + 1000);
}

TEST(ThreadPool, AThreadHeldUpKeepsOnlyTheItemItHolds)
{
    // Item 0 opens the first stretch; whoever takes it waits until every other
    // item is done. That only happens if the other threads take the rest of
    // its stretch from the far end.
    ThreadPool pool(4);
    const int count = 100;
    std::mutex m;
    std::condition_variable cv;
    int done = 0;
    bool released = false;
    std::vector<int> hits(static_cast<std::size_t>(count), 0);
    pool.parallelStretches(count, [&](int i) {
        std::unique_lock lock(m);
        if (i == 0) {
            released = cv.wait_for(lock, std::chrono::seconds(60), [&] { return done == count - 1; });
        } else {
            ++done;
            cv.notify_all();
        }
        ++hits[std::size_t(i)];
    });
    EXPECT_TRUE(released) << done << " of " << count - 1 << " other items done";
    EXPECT_EQ(hits, std::vector<int>(static_cast<std::size_t>(count), 1));
}

TEST(ThreadPool, StretchesAreWorkedFromTheirFrontInOrder)
{
    // One thread alone walks 0, 1, 2, …; with several, the items each thread
    // takes from its own stretch come in rising order.
    ThreadPool pool(1);
    std::vector<int> order;
    pool.parallelStretches(10, [&](int i) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ThreadPool, CountsOnlyTheCoresTheProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_GE(ThreadPool::physicalCores(), 1);
    EXPECT_LE(ThreadPool::physicalCores(), CPU_COUNT(&all));
    // Held to one processor, as by taskset: one core.
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int held = ThreadPool::physicalCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(held, 1);
}
