#include "kit/AppIcons.h"
#include "kit/Gestures.h"
#include "kit/Haptics.h"
#include "kit/PanTrack.h"
#include "kit/SwipeRowState.h"
#include "kit/TextInputs.h"
#include "kit/ViewEnvironment.h"
#include "kit/VoiceMark.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

class RecordingHaptics : public HapticBackEnd
{
public:
    QStringList events;
    void selection() override { events << "selection"; }
    void impact(Impact style) override { events << (style == Impact::Light ? "light" : "medium"); }
};

class HapticsFixture : public ::testing::Test
{
protected:
    void SetUp() override { Haptics::setBackEnd(&haptics); }
    void TearDown() override { Haptics::setBackEnd(nullptr); }
    RecordingHaptics haptics;
    ScopedVirtualClock clock;
};

} // namespace

// Pan rule: (vx, vy, tx, ty) → begins
struct PanCase {
    double vx, vy, tx, ty;
    bool begins;
};

class PanRuleTest : public ::testing::TestWithParam<PanCase>
{
};

TEST_P(PanRuleTest, MostlyHorizontalOnly)
{
    const auto c = GetParam();
    EXPECT_EQ(horizontalPanBegins(c.vx, c.vy, c.tx, c.ty), c.begins);
}

INSTANTIATE_TEST_SUITE_P(Pans, PanRuleTest,
                         ::testing::Values(PanCase{100, 100, 0, 0, false}, PanCase{131, 100, 0, 0, true},
                                           PanCase{130, 100, 0, 0, false}, PanCase{0, 0, 0, 0, false},
                                           PanCase{131, 100, 5, 8, false}, PanCase{-300, 20, -9, 2, true},
                                           // no velocity: the way it went decides
                                           PanCase{0, 0, -14, 10, true}, PanCase{0, 0, 13, -10, false},
                                           PanCase{0, 0, -70, 2, true}, PanCase{0, 0, 10, -80, false}));

// A pan's start: (ms after the press, x, y) of its moves → begins. The velocity
// is taken over the moves of the last 100 ms; moves of one instant have none.
struct PanTrackStartCase {
    const char *name;
    std::vector<std::tuple<qint64, double, double>> moves;
    bool begins;
};

class PanTrackStartTest : public ::testing::TestWithParam<PanTrackStartCase>
{
};

TEST_P(PanTrackStartTest, TakesTheVelocityOfItsOwnRecentMoves)
{
    ScopedVirtualClock clock;
    PanTrack start;
    start.moved(QPointF(500, 900), {}); // the pointer's way to the press does not count
    clock.clock.advance(10);
    start.pressed(QPointF(100, 100), {});
    qint64 at = 0;
    for (const auto &[ms, x, y] : GetParam().moves) {
        clock.clock.advance(ms - at);
        at = ms;
        start.moved(QPointF(100 + x, 100 + y), {});
    }
    EXPECT_EQ(start.begins(), GetParam().begins);
}

INSTANTIATE_TEST_SUITE_P(
    Pans, PanTrackStartTest,
    ::testing::Values(
        PanTrackStartCase{"OneInstantSideways", {{0, -20, 1}, {0, -45, 2}, {0, -70, 2}}, true},
        PanTrackStartCase{"OneInstantUpwards", {{0, 2, -20}, {0, 10, -80}}, false},
        PanTrackStartCase{"LateOneInstantSideways", {{200, -40, 0}, {200, -70, 2}}, true},
        // the last 10 ms went down: (-2, 20) in 10 ms, though the whole way went sideways
        PanTrackStartCase{"TurnedDown", {{150, -40, 0}, {160, -42, 20}}, false},
        PanTrackStartCase{"KeptSideways", {{150, -40, 0}, {160, -60, 2}}, true},
        // From the press (-130, 100) in 120 ms is not clearly sideways; over the last
        // 100 ms (-110, 0) is. One more millisecond leaves a single move, of no velocity,
        // and the whole way decides.
        PanTrackStartCase{"MovesOfTheLast100Ms", {{10, 0, 100}, {20, -20, 100}, {120, -130, 100}}, true},
        PanTrackStartCase{"OneMoveLeftInTheWindow", {{10, 0, 100}, {20, -20, 100}, {121, -130, 100}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A pan's release: (x, y, the pointer's vx) of the press and its moves → the
// velocity to fling with. Qt leaves a pointer's velocity as it was on a move
// of the same time as the one before.
struct PanTrackReleaseCase {
    const char *name;
    std::vector<std::tuple<double, double, float>> moves; // the first is the press
    float vx;
};

class PanTrackReleaseTest : public ::testing::TestWithParam<PanTrackReleaseCase>
{
};

TEST_P(PanTrackReleaseTest, FlingsOnlyWithARenewedVelocity)
{
    PanTrack track;
    const auto &moves = GetParam().moves;
    const auto &[px, py, pv] = moves.front();
    track.pressed(QPointF(px, py), QVector2D(pv, 0));
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const auto &[x, y, v] = moves[i];
        track.moved(QPointF(x, y), QVector2D(v, 0));
    }
    EXPECT_EQ(track.releaseVelocity(), QVector2D(GetParam().vx, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Pans, PanTrackReleaseTest,
    ::testing::Values(
        PanTrackReleaseCase{"TimedMoves", {{100, 50, 40}, {90, 50, -300}, {70, 50, -650}}, -650},
        // every move stamped with the press's time: the velocity is the one before the press
        PanTrackReleaseCase{"OneInstantAfterThePress", {{100, 50, -900}, {90, 50, -900}, {80, 50, -900}}, 0},
        PanTrackReleaseCase{"NoMoveAfterThePress", {{100, 50, -900}}, 0},
        PanTrackReleaseCase{"LastMoveAtTheTimeOfTheOneBefore", {{100, 50, 0}, {90, 50, -300}, {60, 50, -300}}, 0},
        // a move to the same place tells nothing of the time; what it reports stands
        PanTrackReleaseCase{"RestedAfterATimedMove", {{100, 50, 0}, {90, 50, -300}, {90, 50, -120}}, -120},
        PanTrackReleaseCase{"RestedAfterAMoveOfOneInstant", {{100, 50, 0}, {90, 50, -300}, {60, 50, -300}, {60, 50, -300}}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class SwipeRowTest : public HapticsFixture
{
};

TEST_F(SwipeRowTest, RubberBandsPastTheOpenWidthAndArmsOnTheRawDistance)
{
    SwipeRowState row;
    row.dragChanged(120);
    EXPECT_NEAR(row.offset(), 84 + 36 * 0.45, 1e-9);
    EXPECT_FALSE(row.armed());
    row.dragChanged(-170 - 0.0); // threshold on a 360-point row is 172.8
    EXPECT_FALSE(row.armed());
    row.setWidth(300); // narrow rows arm at 170
    row.dragChanged(-170);
    EXPECT_TRUE(row.armed());
    EXPECT_LT(row.offset(), 0);
    row.dragChanged(-100);
    EXPECT_FALSE(row.armed());
    EXPECT_EQ(haptics.events, (QStringList{"medium", "light"}));
}

TEST_F(SwipeRowTest, ArmThresholdFollowsTheWidth)
{
    SwipeRowState row;
    row.setWidth(600);
    EXPECT_EQ(row.armThreshold(), 288);
    row.setWidth(354);
    EXPECT_EQ(row.armThreshold(), 170);
}

struct ReleaseCase {
    double cardRadius;
    double dx;
    double vx;
    int open;
};

class SwipeRelease : public HapticsFixture, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(SwipeRelease, OpensByDistanceOrFling)
{
    const auto c = GetParam();
    SwipeRowState row;
    row.setCardRadius(c.cardRadius);
    row.dragChanged(c.dx);
    row.dragEnded(c.dx, c.vx);
    EXPECT_EQ(row.openSide(), c.open);
    EXPECT_FALSE(row.dragging());
}

INSTANTIATE_TEST_SUITE_P(Releases, SwipeRelease,
                         ::testing::Values(ReleaseCase{20, 43, 0, SwipeRowState::None},
                                           ReleaseCase{20, 43.5, 0, SwipeRowState::Leading},
                                           ReleaseCase{0, -20, -600, SwipeRowState::Trailing},
                                           ReleaseCase{0, -20, 600, SwipeRowState::None},
                                           ReleaseCase{0, -10, -900, SwipeRowState::None},
                                           ReleaseCase{0, -60, 0, SwipeRowState::Trailing}));

TEST_F(SwipeRowTest, FullSwipeDeletesOrPinsAfterTheDelay)
{
    SwipeRowState row;
    QSignalSpy deleted(&row, &SwipeRowState::deleteRequested);
    QSignalSpy pinned(&row, &SwipeRowState::pinRequested);
    row.dragChanged(-200);
    row.dragEnded(-200, 0);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(row.offset(), 0);

    row.dragChanged(200);
    row.dragEnded(200, -2000); // armed: velocity does not matter
    EXPECT_EQ(pinned.count(), 0);
    clock.clock.advance(259);
    EXPECT_EQ(pinned.count(), 0);
    clock.clock.advance(1);
    EXPECT_EQ(pinned.count(), 1);
}

TEST_F(SwipeRowTest, ConfirmationHoldsTheRowOpenUntilAnswered)
{
    SwipeRowState row;
    row.setConfirmDelete(true);
    QSignalSpy deleted(&row, &SwipeRowState::deleteRequested);
    row.perform(SwipeRowState::Trailing);
    EXPECT_TRUE(row.confirming());
    EXPECT_EQ(row.offset(), -84);
    EXPECT_EQ(deleted.count(), 0);
    row.confirmationClosed();
    EXPECT_FALSE(row.confirming());
    EXPECT_EQ(row.openSide(), SwipeRowState::None);
}

TEST_F(SwipeRowTest, OnlyOneRowIsOpen)
{
    SwipeRowState a, b;
    a.reveal(SwipeRowState::Leading);
    b.dragChanged(-30); // b starts: a closes
    EXPECT_EQ(a.openSide(), SwipeRowState::None);
    EXPECT_EQ(a.offset(), 0);
    // A row being dragged ignores the others.
    a.dragChanged(10);
    EXPECT_TRUE(b.dragging());
    EXPECT_EQ(b.offset(), -30);
}

TEST_F(SwipeRowTest, ButtonsGrowWithTheOffset)
{
    SwipeRowState row;
    row.dragChanged(40);
    EXPECT_EQ(row.buttonWidth(SwipeRowState::Leading), 28);
    EXPECT_EQ(row.buttonWidth(SwipeRowState::Trailing), 0);
    row.setCardRadius(20);
    EXPECT_EQ(row.buttonWidth(SwipeRowState::Leading), 32);
}

class EdgeSwipeTest : public HapticsFixture
{
};

TEST_F(EdgeSwipeTest, CommitsPastAThirdOrAFastFlick)
{
    EdgeSwipeState swipe;
    swipe.setWidth(300);
    QSignalSpy back(&swipe, &EdgeSwipeState::back);
    swipe.panChanged(-20);
    EXPECT_EQ(swipe.drag(), 0);
    swipe.panChanged(100);
    swipe.panEnded(100, 0); // a third exactly: springs back
    EXPECT_TRUE(swipe.active());
    swipe.setDrag(0);
    clock.clock.advance(300);
    EXPECT_FALSE(swipe.active());
    EXPECT_EQ(back.count(), 0);

    swipe.panChanged(30);
    swipe.panEnded(30, 601);
    EXPECT_TRUE(swipe.leaving());
    swipe.panChanged(200); // ignored while leaving
    EXPECT_EQ(swipe.drag(), 30);
    clock.clock.advance(200);
    EXPECT_EQ(back.count(), 1);
    EXPECT_FALSE(swipe.active());
    EXPECT_TRUE(FadeUpQuiet().quiet());
    clock.clock.advance(600);
    EXPECT_FALSE(FadeUpQuiet().quiet());
    EXPECT_EQ(haptics.events, (QStringList{"light", "light"}));
}

TEST_F(EdgeSwipeTest, AnEndWithoutChangesDoesNothing)
{
    EdgeSwipeState swipe;
    QSignalSpy back(&swipe, &EdgeSwipeState::back);
    swipe.panEnded(500, 900);
    clock.clock.advance(1000);
    EXPECT_EQ(back.count(), 0);
}

struct ChangeCase {
    const char *before;
    const char *after;
    bool held;
    bool sends;
};

class SendOnReturnChange : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(SendOnReturnChange, OneTypedLineFeedSends)
{
    const auto c = GetParam();
    EXPECT_EQ(SendOnReturn::changeSends(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.held), c.sends);
}

INSTANTIATE_TEST_SUITE_P(Changes, SendOnReturnChange,
                         ::testing::Values(ChangeCase{"привет", "привет\n", false, true},
                                           ChangeCase{"привет", "привет\n", true, false},
                                           ChangeCase{"привет", "привет\nмир", false, false},
                                           ChangeCase{"привет", "привет\r\n", false, false},
                                           ChangeCase{"a\nb", "a\nbc", false, false},
                                           ChangeCase{"", "\n", false, true}));

TEST(SendOnReturn, ReturnSendsUnlessShiftOrAlt)
{
    EXPECT_TRUE(SendOnReturn::returnSends(Qt::NoModifier));
    EXPECT_TRUE(SendOnReturn::returnSends(Qt::ControlModifier | Qt::MetaModifier));
    EXPECT_FALSE(SendOnReturn::returnSends(Qt::ShiftModifier));
    EXPECT_FALSE(SendOnReturn::returnSends(Qt::AltModifier));
}

TEST(VoiceMark, PresenceEasesOverFortyFiveHundredths)
{
    const double inf = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(markPresence(0, inf, 10, 1, false), 1); // created active: already risen
    EXPECT_EQ(markPresence(0, 10, 10, 1, false), 0);
    EXPECT_NEAR(markPresence(0, 10, 10.1125, 1, false), 2 * 0.25 * 0.25, 1e-9);
    EXPECT_NEAR(markPresence(0, 10, 10.45, 1, false), 1, 1e-9);
    EXPECT_EQ(markPresence(0.3, 10, 10, 1, true), 1);
    // Off 0.2 s after on: starts from the partly risen value.
    const double risen = markPresence(0, 10, 10.2, 1, false);
    EXPECT_NEAR(markPresence(risen, 10.2, 10.2, 0, false), risen, 1e-12);
    EXPECT_EQ(markPresence(risen, 10.2, 10.65, 0, false), 0);
}

TEST(VoiceMark, FlowStepsAreCapped)
{
    MarkFlow flow;
    auto [level, phase] = flow.step(100, 1);
    EXPECT_EQ(level, 0); // first frame
    EXPECT_EQ(phase, 0);
    std::tie(level, phase) = flow.step(105, 1); // a hitch counts as 0.1 s
    EXPECT_NEAR(level, 1 - std::exp(-1.4), 1e-9);
    EXPECT_NEAR(phase, 0.1 * (1.8 * level + 0.7), 1e-9);
    const double before = flow.level;
    flow.step(104, 0); // backwards: no step
    EXPECT_EQ(flow.level, before);
}

TEST(Wave, BarsStayWithinTheRow)
{
    EXPECT_NEAR(waveLevel(true, 0), 0.12, 1e-6);
    EXPECT_EQ(waveLevel(false, 0.9), 0.1);
    for (double t : {0.0, 0.3, 1.7, 12.5})
        for (int i = 0; i < 9; ++i) {
            const double f = waveBarFraction(i, 9, 0.1, t);
            EXPECT_GE(f, 0.12);
            EXPECT_LE(f, 0.255 + 1e-9);
            EXPECT_LE(waveBarFraction(i, 9, 1, t), 1);
        }
    // One bar sits at x = −0.5.
    const double m = std::abs(0.6 * std::sin(0.0) + 0.4 * std::sin(0.0)) + 0.3;
    EXPECT_NEAR(waveBarFraction(0, 1, 1, 0), std::max(std::exp(-1.25) * m * 1.5 + 0.06, 0.12), 1e-9);
}

TEST(AppIcons, ChoosesABundledIconAndKeepsIt)
{
    test::ScopedHome home;
    SettingsSuite settings("standard", home.path() + "/s.json");
    AppIcons icons(&settings);
    EXPECT_FALSE(icons.current());
    EXPECT_TRUE(icons.choose("AppIcon-Sky"));
    EXPECT_EQ(icons.current(), QString("AppIcon-Sky"));
    EXPECT_FALSE(icons.choose("AppIcon-Nope"));
    EXPECT_EQ(icons.current(), QString("AppIcon-Sky"));
    EXPECT_TRUE(icons.choose(""));
    EXPECT_FALSE(icons.current());
    EXPECT_EQ(AppIcons::entries().size(), 7);
}

TEST(VoiceMark, ReduceMotionSwitchesAtOnce)
{
    ViewEnvironment::shared()->setReduceMotion(true);
    IslandMarkFace mark;
    mark.setActive(true);
    EXPECT_EQ(mark.presenceNow(), 1);
    mark.setActive(false);
    EXPECT_EQ(mark.presenceNow(), 0);
    ViewEnvironment::shared()->setReduceMotion(false);
}

TEST(VoiceMark, AMarkCreatedActiveIsRisenAndTogglingContinuesFromTheScreen)
{
    ScopedVirtualClock clock;
    IslandMarkFace mark;
    auto &status = static_cast<QQmlParserStatus &>(mark); // built as QML builds it
    status.classBegin();
    mark.setActive(true);
    status.componentComplete();
    EXPECT_EQ(mark.presenceNow(), 1); // the first transition lies in the distant past
    mark.setActive(false);
    clock.clock.advance(450);
    EXPECT_EQ(mark.presenceNow(), 0);
    mark.setActive(true);
    clock.clock.advance(200);
    const double risen = mark.presenceNow();
    EXPECT_GT(risen, 0);
    EXPECT_LT(risen, 1);
    mark.setActive(false);
    EXPECT_NEAR(mark.presenceNow(), risen, 1e-9);
    clock.clock.advance(450);
    EXPECT_EQ(mark.presenceNow(), 0);
}

TEST(ViewEnvironment, OpenCoversNeverGoBelowZero)
{
    auto *env = ViewEnvironment::shared();
    env->coverOpened();
    env->coverOpened();
    EXPECT_EQ(env->openCovers(), 2);
    env->coverClosed();
    env->coverClosed();
    env->coverClosed();
    EXPECT_EQ(env->openCovers(), 0);
}
