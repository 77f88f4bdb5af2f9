#include "platform/SharedWork.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <latch>
#include <vector>

using namespace dunmar;

TEST(SharedWork, EveryTaskRunsOnceWhateverTheHelpers)
{
    struct Case {
        int tasks;
        int helpers;
    };
    const Case cases[] = {{0, 3}, {1, 3}, {20, 0}, {20, 7}, {3, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tasks << " tasks, " << c.helpers << " helpers");
        std::vector<std::atomic<int>> runs(c.tasks);
        shareWork(c.tasks, c.helpers, [&](int k) { ++runs[k]; });
        for (int k = 0; k < c.tasks; ++k)
            EXPECT_EQ(runs[k].load(), 1) << k;
    }
}

TEST(SharedWork, ABusyPoolLeavesEveryTaskToTheCaller)
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    std::latch release(1);
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start([&release] { release.wait(); });
    QThread *const caller = QThread::currentThread();
    std::atomic<int> onCaller = 0;
    shareWork(10, 3, [&](int) { onCaller += QThread::currentThread() == caller; });
    release.count_down();
    pool.waitForDone();
    EXPECT_EQ(onCaller.load(), 10);
}
