// The calls outbox in virtual time: sent only while connected, in order,
// checked 70 times over 21 s, dropped by a reset.
#include "calls/CallOutbox.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

QJsonObject msg(const char *name)
{
    return QJsonObject{{"type", "hangup"}, {"call", name}};
}

class Outbox : public ::testing::Test
{
protected:
    ScopedVirtualClock clock;
    bool up = false;
    QList<qint64> checks;             // when the channel was asked, ms of virtual time
    QList<QJsonObject> sent;
    QList<qint64> sentAt;
    CallOutbox outbox{[this] {
                          checks << clock->monotonicMs();
                          return up;
                      },
                      [this](const QJsonObject &m) {
                          sent << m;
                          sentAt << clock->monotonicMs();
                      }};
};

TEST_F(Outbox, ConnectedAndEmptyItGoesAtOnce)
{
    up = true;
    outbox.send(msg("a"));
    EXPECT_EQ(sent, QList<QJsonObject>{msg("a")});
    EXPECT_FALSE(outbox.flushing());
    EXPECT_TRUE(outbox.queued().isEmpty());
}

TEST_F(Outbox, AMessageWaitsBehindAQueuedOneEvenWhenConnected)
{
    outbox.send(msg("a"));
    up = true;
    outbox.send(msg("b"));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(outbox.queued().size(), 2);
    clock->advance(0); // the flush task's first look
    EXPECT_EQ(sent, (QList<QJsonObject>{msg("a"), msg("b")}));
    EXPECT_FALSE(outbox.flushing());
    outbox.send(msg("c"));
    EXPECT_EQ(sent.size(), 3); // the queue is empty again, so it goes at once
}

TEST_F(Outbox, AReconnectAfterFiveSecondsDeliversAllInOrderWithinAGap)
{
    outbox.send(msg("a"));
    clock->advance(2000);
    outbox.send(msg("b"));
    clock->advance(3000);
    outbox.send(msg("c"));
    EXPECT_TRUE(sent.isEmpty());
    up = true; // back at 5 s
    clock->advance(300);
    EXPECT_EQ(sent, (QList<QJsonObject>{msg("a"), msg("b"), msg("c")}));
    ASSERT_EQ(sentAt.size(), 3);
    EXPECT_GE(sentAt[0], 5000);
    EXPECT_LE(sentAt[0], 5300);
    EXPECT_FALSE(outbox.flushing());
}

TEST_F(Outbox, SeventyChecksInTwentyOneSecondsThenTheQueueIsDropped)
{
    outbox.send(msg("a"));
    clock->advance(20'999);
    EXPECT_EQ(outbox.queued().size(), 1);
    EXPECT_TRUE(outbox.flushing());
    clock->advance(1);
    EXPECT_TRUE(outbox.queued().isEmpty());
    EXPECT_FALSE(outbox.flushing());

    // The send's own look at 0, then the flush task's 70 at 0, 0.3, ..., 20.7 s.
    QList<qint64> expected{0};
    for (int i = 0; i < 70; ++i)
        expected << i * 300;
    EXPECT_EQ(checks, expected);
    up = true;
    clock->advance(5000);
    EXPECT_TRUE(sent.isEmpty()); // dropped, never sent

    // A later message starts a new flush task.
    up = false;
    outbox.send(msg("b"));
    EXPECT_TRUE(outbox.flushing());
    up = true;
    clock->advance(0);
    EXPECT_EQ(sent, QList<QJsonObject>{msg("b")});
}

TEST_F(Outbox, AResetDropsTheQueueAndStopsTheFlush)
{
    outbox.send(msg("a"));
    outbox.send(msg("b"));
    clock->advance(900);
    outbox.reset();
    EXPECT_TRUE(outbox.queued().isEmpty());
    EXPECT_FALSE(outbox.flushing());
    const qsizetype looked = checks.size();
    up = true;
    clock->advance(30'000);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(checks.size(), looked);
    outbox.send(msg("c"));
    EXPECT_EQ(sent, QList<QJsonObject>{msg("c")});
}

TEST_F(Outbox, GoneWithItsFlushPending)
{
    auto own = std::make_unique<CallOutbox>([] { return false; }, [](const QJsonObject &) { FAIL(); });
    own->send(msg("a"));
    own.reset();
    clock->advance(30'000);
    EXPECT_EQ(clock->pendingCount(), 0);
}

} // namespace
} // namespace dunmar::calls
