#include "calls/CallPhase.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using Kind = CallPhase::Kind;

TEST(CallPhase, EndedPhasesAreEqualByTheirReasonOthersByTheirKind)
{
    EXPECT_EQ(CallPhase::ended(QStringLiteral("Отклонён")), CallPhase::ended(QStringLiteral("Отклонён")));
    EXPECT_FALSE(CallPhase::ended(QStringLiteral("Отклонён")) == CallPhase::ended(QStringLiteral("Нет ответа")));
    EXPECT_EQ((CallPhase{Kind::Active, QStringLiteral("x")}), (CallPhase{Kind::Active, {}}));
    EXPECT_FALSE(CallPhase{Kind::Idle} == CallPhase::ended({}));
}

TEST(CallPhase, LiveMeansACallIsUnderWay)
{
    const struct {
        Kind kind;
        bool live;
    } cases[] = {{Kind::Idle, false},      {Kind::Outgoing, true}, {Kind::Incoming, true},
                 {Kind::Connecting, true}, {Kind::Active, true},   {Kind::Ended, false}};
    for (const auto &c : cases)
        EXPECT_EQ(CallPhase{c.kind}.live(), c.live) << int(c.kind);
}

} // namespace
} // namespace dunmar::calls
