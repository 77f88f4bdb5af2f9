#include "platform/Clock.h"
#include "platform/Timer.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <qcorotask.h>

using namespace dunmar;

TEST(VirtualClock, FiresDueTimersInOrderWithTheirTime)
{
    ScopedVirtualClock clock;
    const QDateTime start = clock->now();
    QStringList fired;
    QList<qint64> at;
    clock->schedule(300, [&] { fired << "c"; at << start.msecsTo(clock->now()); });
    clock->schedule(100, [&] { fired << "a"; at << start.msecsTo(clock->now()); });
    const auto dropped = clock->schedule(200, [&] { fired << "x"; });
    clock->schedule(200, [&] { fired << "b"; at << start.msecsTo(clock->now()); });
    clock->cancel(dropped);

    clock->advance(250);
    EXPECT_EQ(fired, QStringList({"a", "b"}));
    clock->advance(50);
    EXPECT_EQ(fired, QStringList({"a", "b", "c"}));
    EXPECT_EQ(at, QList<qint64>({100, 200, 300}));
    EXPECT_EQ(start.msecsTo(clock->now()), 300);
}

TEST(VirtualClock, TimerScheduledFromACallbackFiresInTheSameAdvance)
{
    ScopedVirtualClock clock;
    int count = 0;
    clock->schedule(10, [&] { ++count; clock->schedule(10, [&] { ++count; }); });
    clock->advance(25);
    EXPECT_EQ(count, 2);
}

TEST(Timer, RepeatsUntilStoppedAndRestartResetsTheInterval)
{
    ScopedVirtualClock clock;
    Timer timer;
    timer.setInterval(1000);
    int ticks = 0;
    QObject::connect(&timer, &Timer::timeout, [&] { ++ticks; });
    timer.start();
    clock->advance(3500);
    EXPECT_EQ(ticks, 3);
    timer.start(); // restart at 3.5 s: next tick at 4.5 s
    clock->advance(900);
    EXPECT_EQ(ticks, 3);
    clock->advance(100);
    EXPECT_EQ(ticks, 4);
    timer.stop();
    clock->advance(10'000);
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(timer.isActive());
}

TEST(Timer, SingleShotAndDestroyedContext)
{
    ScopedVirtualClock clock;
    int shots = 0;
    {
        QObject context;
        Timer::singleShot(100, &context, [&] { ++shots; });
    }
    QObject alive;
    Timer::singleShot(100, &alive, [&] { ++shots; });
    clock->advance(100);
    EXPECT_EQ(shots, 1);
}

TEST(Timer, CoroutineSleepResumesInVirtualTime)
{
    ScopedVirtualClock clock;
    bool resumed = false;
    // The coroutine reaches `resumed` through the lambda, which must outlive it.
    const auto body = [&]() -> QCoro::Task<> {
        co_await sleepFor(2200);
        resumed = true;
    };
    auto task = body();
    clock->advance(2199);
    EXPECT_FALSE(resumed);
    clock->advance(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(resumed);
}

TEST(SystemClock, RunsScheduledWorkOnTheEventLoop)
{
    bool ran = false;
    Clock::instance().schedule(1, [&] { ran = true; });
    EXPECT_TRUE(test::waitFor([&] { return ran; }));
}

TEST(Timer, OutlivesTheClockItWasArmedOn)
{
    Timer timer;
    {
        ScopedVirtualClock clock;
        timer.start(1000);
    }
    // The virtual clock is gone: restarting must not touch it.
    ScopedVirtualClock next;
    int ticks = 0;
    QObject::connect(&timer, &Timer::timeout, [&] { ++ticks; });
    timer.setSingleShot(true);
    timer.start(10);
    next->advance(10);
    EXPECT_EQ(ticks, 1);
}
