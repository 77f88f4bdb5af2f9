// The call layer following the engine: none, full screen or the pill's strip.
#include "CallEngineFixture.h"
#include "calls/views/CallWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;

struct Layer {
    bool shown;
    bool compact;
    double inset;
};

void expectLayer(const CallWindow &w, Layer want, const char *what)
{
    EXPECT_EQ(w.shown(), want.shown) << what;
    EXPECT_EQ(w.compact(), want.compact) << what;
    EXPECT_EQ(w.hostInset(), want.inset) << what;
}

TEST(CallWindow, FollowsPhaseAndMinimised)
{
    ScopedVirtualClock clock;
    Engine e;
    CallWindow w(e.m.get());
    expectLayer(w, {false, false, 0}, "idle");
    e.m->setPhase({K::Outgoing, {}});
    expectLayer(w, {true, false, 0}, "outgoing");
    // The strip sits 8 from the top, 36 high; the content starts 6 below it.
    e.m->setMinimized(true);
    expectLayer(w, {true, true, 50}, "minimised");
    e.m->setPhase({K::Active, {}});
    expectLayer(w, {true, true, 50}, "active, minimised");
    w.restore();
    EXPECT_FALSE(e.m->minimized());
    expectLayer(w, {true, false, 0}, "restored");
    // A call that ends while full keeps its screen until idle.
    e.m->setPhase(CallPhase::ended(QStringLiteral("Звонок завершён")));
    expectLayer(w, {true, false, 0}, "ended full");
    e.m->setPhase({});
    expectLayer(w, {false, false, 0}, "idle again");
}

TEST(CallWindow, EndingWhileMinimisedGoesAtOnce)
{
    ScopedVirtualClock clock;
    Engine e;
    CallWindow w(e.m.get());
    e.m->setPhase({K::Active, {}});
    e.m->setMinimized(true);
    e.m->setPhase(CallPhase::ended(QStringLiteral("Звонок завершён")));
    expectLayer(w, {false, false, 0}, "ended minimised");
}

TEST(CallWindow, IncomingIsNeverAPill)
{
    ScopedVirtualClock clock;
    Engine e;
    CallWindow w(e.m.get());
    e.m->setMinimized(true);
    e.m->setPhase({K::Incoming, {}});
    expectLayer(w, {true, false, 0}, "incoming, minimised");
}

TEST(CallWindow, NoLayerForACallThatAlreadyEnded)
{
    ScopedVirtualClock clock;
    Engine e;
    CallWindow w(e.m.get());
    e.m->setPhase(CallPhase::ended(QStringLiteral("Пропущенный звонок")));
    expectLayer(w, {false, false, 0}, "ended first");
}

TEST(CallWindow, StripBelowTheHostsSafeEdge)
{
    EXPECT_EQ(CallWindow::stripTopFor(0), 8);
    EXPECT_EQ(CallWindow::stripTopFor(6), 8);
    EXPECT_EQ(CallWindow::stripTopFor(24), 26);
    ScopedVirtualClock clock;
    Engine e;
    CallWindow w(e.m.get());
    w.setHostSafeTop(24);
    e.m->setPhase({K::Connecting, {}});
    e.m->setMinimized(true);
    // 26 + 36 + 6.
    EXPECT_EQ(w.hostInset(), 68);
}

} // namespace
} // namespace dunmar::calls
