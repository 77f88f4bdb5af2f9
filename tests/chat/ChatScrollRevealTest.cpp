#include "chat/ChatScrollFollow.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(ChatScrollReveal, MoveByTheBubblesPlace)
{
    // A list 600 high without inset: the visible bottom is at 592.
    struct Case {
        double top, height, fromBottom;
        ChatScrollFollow::Reveal move;
    };
    const QList<Case> cases = {
        {500, 93, 300, ChatScrollFollow::NoReveal},      // its end 1 point below: left alone
        {500, 132, 300, ChatScrollFollow::RevealBottom}, // 40 below: up to its end
        {100, 577, 300, ChatScrollFollow::RevealTop},    // taller than 592 - 16: its top
        {100, 576, 300, ChatScrollFollow::RevealBottom},
        {500, 132, 1, ChatScrollFollow::NoReveal},       // nothing left to scroll
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatScrollFollow::revealMove(c.top, c.height, 600, 0, c.fromBottom), c.move) << c.top << c.height;
    EXPECT_EQ(ChatScrollFollow::revealMove(500, 93, 600, 20, 300), ChatScrollFollow::RevealBottom); // the inset hides it
}

TEST(ChatScrollReveal, NearTheBottomSpringsThereElseChecksTheBubble30msLater)
{
    ScopedVirtualClock clock;
    ChatScrollFollow follow;
    QSignalSpy bottom(&follow, &ChatScrollFollow::bottomWanted);
    QSignalSpy check(&follow, &ChatScrollFollow::revealCheckWanted);
    QSignalSpy wanted(&follow, &ChatScrollFollow::messageWanted);
    follow.followBottom(QStringLiteral("m1")); // no geometry yet
    clock->advance(100);
    EXPECT_TRUE(bottom.isEmpty() && check.isEmpty());

    follow.geometryChanged(2000, 0, 600, 1340); // 60 above the bottom
    follow.followBottom(QStringLiteral("m1"));
    ASSERT_EQ(bottom.size(), 1);
    EXPECT_EQ(bottom[0][0].value<ChatScrollFollow::Move>(), ChatScrollFollow::Spring);
    EXPECT_TRUE(follow.pinning());
    follow.phaseChanged(false, false);

    follow.geometryChanged(2000, 0, 600, 1200); // 200 above
    follow.followBottom(QStringLiteral("m1"));
    clock->advance(29);
    EXPECT_TRUE(check.isEmpty());
    clock->advance(1);
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check[0][0].toString(), QStringLiteral("m1"));
    follow.revealTarget(QStringLiteral("m1"), 500, 132, 600);
    ASSERT_EQ(wanted.size(), 1);
    EXPECT_FALSE(wanted[0][1].toBool());

    // The user's finger on the list: no reveal at all.
    follow.phaseChanged(true, false);
    follow.followBottom(QStringLiteral("m1"));
    follow.revealTarget(QStringLiteral("m1"), 500, 132, 600);
    clock->advance(100);
    EXPECT_EQ(check.size(), 1);
    EXPECT_EQ(wanted.size(), 1);
    EXPECT_EQ(bottom.size(), 1);
}
