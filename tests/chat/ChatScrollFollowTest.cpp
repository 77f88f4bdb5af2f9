#include "chat/ChatScrollFollow.h"

#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using Move = ChatScrollFollow::Move;

namespace {

// The moves asked for, once the queued ones have run.
QList<Move> moves(QSignalSpy &spy)
{
    QCoreApplication::processEvents();
    QList<Move> out;
    for (const auto &args : spy)
        out.append(args.at(0).value<Move>());
    spy.clear();
    return out;
}

} // namespace

TEST(ChatScrollFollow, BottomMoveByGrowthAndHeight)
{
    EXPECT_EQ(ChatScrollFollow::bottomMove(900, 600), ChatScrollFollow::Jump);
    EXPECT_EQ(ChatScrollFollow::bottomMove(600, 600), ChatScrollFollow::Spring); // equal: not more than a screen
    EXPECT_EQ(ChatScrollFollow::bottomMove(0.6, 600), ChatScrollFollow::Spring);
    EXPECT_EQ(ChatScrollFollow::bottomMove(0.5, 600), ChatScrollFollow::Ease);
    EXPECT_EQ(ChatScrollFollow::bottomMove(0, 600), ChatScrollFollow::Ease);
}

TEST(ChatScrollFollow, FollowsGrowthOnlyNearTheBottom)
{
    ChatScrollFollow follow;
    QSignalSpy spy(&follow, &ChatScrollFollow::bottomWanted);
    // At the bottom: content 2000, view 600, offset 1400.
    follow.geometryChanged(2000, 0, 600, 1400);
    EXPECT_TRUE(follow.stickToBottom());
    follow.geometryChanged(2040, 0, 600, 1400); // a message of 40 arrived
    EXPECT_EQ(moves(spy), QList<Move>{ChatScrollFollow::Spring});
    EXPECT_TRUE(follow.pinning());
    follow.phaseChanged(false, false); // the move ended
    // Reading 200 above the bottom: nothing follows.
    follow.geometryChanged(2040, 0, 600, 1240);
    EXPECT_FALSE(follow.stickToBottom());
    follow.geometryChanged(2080, 0, 600, 1240);
    EXPECT_TRUE(moves(spy).isEmpty());
    // 64 above is still near; growth of 0.5 alone does nothing.
    follow.geometryChanged(2080, 0, 600, 1416);
    EXPECT_TRUE(follow.stickToBottom());
    follow.geometryChanged(2080.5, 0, 600, 1416);
    EXPECT_TRUE(moves(spy).isEmpty());
    // At the very bottom the view shrinks (a taller composer): eased.
    follow.geometryChanged(2080.5, 0, 600, 1480.5);
    follow.geometryChanged(2080.5, 0, 590, 1480.5);
    EXPECT_EQ(moves(spy), QList<Move>{ChatScrollFollow::Ease});
    follow.phaseChanged(false, false);
    // A page larger than the view: a jump.
    follow.geometryChanged(2080.5, 0, 590, 1490.5);
    follow.geometryChanged(4080.5, 0, 590, 1490.5);
    EXPECT_EQ(moves(spy), QList<Move>{ChatScrollFollow::Jump});
}

TEST(ChatScrollFollow, TheUserScrollingStopsEveryMove)
{
    ChatScrollFollow follow;
    QSignalSpy spy(&follow, &ChatScrollFollow::bottomWanted);
    follow.geometryChanged(2000, 0, 600, 1400);
    follow.phaseChanged(true, false);
    follow.geometryChanged(2100, 0, 600, 1400);
    EXPECT_TRUE(moves(spy).isEmpty());
    // Our own animated move keeps the pin; the first touch ends it.
    follow.phaseChanged(false, false);
    follow.geometryChanged(2100, 0, 600, 1500);
    follow.geometryChanged(2150, 0, 600, 1500);
    EXPECT_EQ(moves(spy).size(), 1);
    follow.phaseChanged(false, true);
    EXPECT_TRUE(follow.pinning());
    follow.phaseChanged(true, false);
    EXPECT_FALSE(follow.pinning());
}

TEST(ChatScrollFollow, CountChangesMoveForFirstAndOwnMessages)
{
    ChatScrollFollow follow;
    QSignalSpy spy(&follow, &ChatScrollFollow::bottomWanted);
    follow.messagesCountChanged(0, 40, false);
    EXPECT_EQ(moves(spy), QList<Move>{ChatScrollFollow::Jump});
    follow.messagesCountChanged(40, 41, false); // someone else's: the geometry rule decides
    EXPECT_TRUE(moves(spy).isEmpty());
    follow.messagesCountChanged(41, 42, true);
    EXPECT_EQ(moves(spy), QList<Move>{ChatScrollFollow::Ease});
    EXPECT_TRUE(follow.pinning());
}

TEST(ChatScrollFollow, AJumpFlashesTheMessageFor1300ms)
{
    ScopedVirtualClock clock;
    ChatScrollFollow follow;
    QSignalSpy centre(&follow, &ChatScrollFollow::centreWanted);
    follow.jumpTo(QStringLiteral("a"));
    EXPECT_EQ(follow.highlighted(), QStringLiteral("a"));
    clock->advance(1000);
    follow.jumpTo(QStringLiteral("b"));
    clock->advance(300); // the first clearing finds "b" and leaves it
    EXPECT_EQ(follow.highlighted(), QStringLiteral("b"));
    clock->advance(1000);
    EXPECT_TRUE(follow.highlighted().isEmpty());
    follow.jumpTo(QStringLiteral("b"));
    EXPECT_EQ(centre.size(), 3);
    follow.jumpTo(QString());
    EXPECT_EQ(centre.size(), 3);
}
