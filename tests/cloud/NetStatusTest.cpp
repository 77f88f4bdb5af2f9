// Reachability and the unmetered-network gate, fed by hand.
#include "cloud/NetStatus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <qcorotask.h>

using namespace dunmar;

namespace {
// Resumed waits continue from the event loop.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

TEST(NetStatus, StartsReachableAndLoopbackAlwaysIs)
{
    NetStatus status(false);
    EXPECT_TRUE(status.reachable);
    status.update(false);
    EXPECT_FALSE(status.reachable);
    EXPECT_TRUE(status.reachableFor(QUrl(QStringLiteral("https://127.0.0.1:4443/"))));
    EXPECT_TRUE(status.reachableFor(QUrl(QStringLiteral("https://localhost/"))));
    EXPECT_FALSE(status.reachableFor(QUrl(QStringLiteral("https://api.dunmar.app/"))));
}

TEST(WiFiGate, FlagsFollowUpdatesAndEveryUpdateWakesEveryWaiter)
{
    WiFiGate gate(false);
    EXPECT_FALSE(gate.online());
    EXPECT_FALSE(gate.unmetered());
    int woken = 0;
    auto wait = [](WiFiGate &g, int &count) -> QCoro::Task<> {
        co_await g.changed();
        ++count;
    };
    auto a = wait(gate, woken);
    auto b = wait(gate, woken);
    EXPECT_EQ(gate.waiterCount(), 2);
    gate.update(false, true); // online over a metered network
    drain();
    EXPECT_TRUE(gate.online());
    EXPECT_FALSE(gate.unmetered());
    EXPECT_EQ(woken, 2);
    EXPECT_EQ(gate.waiterCount(), 0);

    auto c = wait(gate, woken);
    gate.update(false, true); // nothing changed: still wakes
    drain();
    EXPECT_EQ(woken, 3);
    gate.releaseWaiters(); // no waiters: nothing happens
    drain();
    EXPECT_EQ(woken, 3);
}

TEST(WiFiGate, StoppedWaitsReturnOnceAndLeaveNoEntry)
{
    WiFiGate gate(false);
    int woken = 0;
    auto wait = [](WiFiGate &g, std::stop_token stop, int &count) -> QCoro::Task<> {
        co_await g.changed(stop);
        ++count;
    };
    std::stop_source already;
    already.request_stop();
    auto a = wait(gate, already.get_token(), woken);
    drain();
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(gate.waiterCount(), 0);

    std::stop_source later;
    auto b = wait(gate, later.get_token(), woken);
    EXPECT_EQ(gate.waiterCount(), 1);
    later.request_stop();
    drain();
    EXPECT_EQ(woken, 2);
    EXPECT_EQ(gate.waiterCount(), 0);
    gate.releaseWaiters();
    drain();
    EXPECT_EQ(woken, 2);
}
