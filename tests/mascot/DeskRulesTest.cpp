// The desk mascot's decisions: moods, gaze and night props by role, the
// messages desk's places, and the speech bubble's bound at the window's edge.
#include "mascot/DeskMascotRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

using namespace dunmar;
using desk::Inputs;
using desk::Role;

namespace {

Inputs as(Role role, const std::function<void(Inputs &)> &change = {})
{
    Inputs in;
    in.role = role;
    if (change)
        change(in);
    return in;
}

void expectPoint(QPointF got, QPointF want, const std::string &what)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
}

} // namespace

TEST(DeskRules, RolesHaveTheirNamesSpeakersAndStage)
{
    struct Case { QString name; Role role; int speaker; bool freeStage, briefingStage, assistantStage; };
    const Case cases[] = {
        {"sidebar", Role::Sidebar, 0, true, false, false},
        {"briefing", Role::Briefing, 3, false, true, false},
        {"assistant", Role::Assistant, 1, false, false, true},
        {"messages", Role::Messages, 2, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(desk::roleFromName(c.name), c.role) << c.name.toStdString();
        EXPECT_EQ(desk::roleName(c.role), c.name);
        EXPECT_EQ(desk::speakerOf(c.role), c.speaker) << c.name.toStdString();
        EXPECT_EQ(desk::holdsStage(c.role, std::nullopt), c.freeStage) << c.name.toStdString();
        EXPECT_EQ(desk::holdsStage(c.role, QStringLiteral("briefing")), c.briefingStage) << c.name.toStdString();
        EXPECT_EQ(desk::holdsStage(c.role, QStringLiteral("assistant")), c.assistantStage) << c.name.toStdString();
    }
    EXPECT_EQ(desk::roleFromName(QStringLiteral("Sidebar")), std::nullopt);
    EXPECT_EQ(desk::roleFromName(QString()), std::nullopt);
}

TEST(DeskRules, TheShownMoodTakesTheFirstRuleThatApplies)
{
    using M = MascotMood;
    struct Case { const char *what; Inputs in; M want; };
    const Case cases[] = {
        {"sidebar blinks", as(Role::Sidebar, [](Inputs &i) { i.blink = true; i.mood = M::Happy; }), M::Sleepy},
        {"assistant blinks", as(Role::Assistant, [](Inputs &i) { i.blink = true; }), M::Sleepy},
        {"the briefing does not blink", as(Role::Briefing, [](Inputs &i) { i.blink = true; i.mood = M::Happy; }), M::Happy},
        {"the desk does not blink", as(Role::Messages, [](Inputs &i) { i.blink = true; }), M::Idle},
        {"sidebar speaks: wink", as(Role::Sidebar, [](Inputs &i) { i.talking = true; i.speaker = 0; }), M::Wink},
        {"assistant speaks: happy", as(Role::Assistant, [](Inputs &i) { i.talking = true; i.speaker = 1; }), M::Happy},
        {"Bob speaks: happy", as(Role::Briefing, [](Inputs &i) { i.talking = true; i.speaker = 3; }), M::Happy},
        {"Bob listens", as(Role::Briefing, [](Inputs &i) { i.talking = true; i.speaker = 0; }), M::Surprised},
        {"sidebar listens", as(Role::Sidebar, [](Inputs &i) { i.talking = true; i.speaker = 1; }), M::Surprised},
        {"a talk at night", as(Role::Assistant, [](Inputs &i) { i.talking = true; i.speaker = 1; i.night = true; }), M::Sleepy},
        {"a talk at night, mascots hidden",
         as(Role::Sidebar, [](Inputs &i) { i.talking = true; i.speaker = 0; i.night = true; i.shown = false; }), M::Wink},
        {"the desk ignores talks", as(Role::Messages, [](Inputs &i) { i.talking = true; i.speaker = 2; }), M::Idle},
        {"reaction on a free stage", as(Role::Sidebar, [](Inputs &i) { i.reaction = M::Happy; i.mood = M::Thinking; }), M::Happy},
        {"reaction not the sidebar's", as(Role::Sidebar, [](Inputs &i) { i.reaction = M::Happy; i.pageOwner = QStringLiteral("assistant"); }), M::Idle},
        {"reaction on the assistant's page",
         as(Role::Assistant, [](Inputs &i) { i.reaction = M::Proud; i.pageOwner = QStringLiteral("assistant"); }), M::Proud},
        {"reaction not the assistant's", as(Role::Assistant, [](Inputs &i) { i.reaction = M::Proud; }), M::Idle},
        {"the desk never reacts", as(Role::Messages, [](Inputs &i) { i.reaction = M::Happy; }), M::Idle},
        {"the page's wish", as(Role::Briefing, [](Inputs &i) { i.mood = M::Thinking; i.own = M::Wink; }), M::Thinking},
        {"its own mood when no wish", as(Role::Sidebar, [](Inputs &i) { i.own = M::Wink; }), M::Wink},
        {"the desk peeks", as(Role::Messages, [](Inputs &i) { i.peeking = true; }), M::Surprised},
        {"the desk is angry", as(Role::Messages, [](Inputs &i) { i.laptop.angry = true; i.night = true; }), M::Surprised},
        {"the desk at night", as(Role::Messages, [](Inputs &i) { i.night = true; }), M::Sleepy},
        {"the desk at night, hidden", as(Role::Messages, [](Inputs &i) { i.night = true; i.shown = false; }), M::Idle},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desk::shownMood(c.in), c.want) << c.what;
}

TEST(DeskRules, ThePointerGazeGrowsWithTheDistanceUpTo260Points)
{
    const QRectF frame(100, 100, 60, 60); // centre (130, 130)
    struct Case { const char *what; std::optional<QPointF> pointer; QRectF frame; QPointF want; };
    const Case cases[] = {
        {"outside the window", std::nullopt, frame, {0, -0.3}},
        {"before the first layout", QPointF(300, 300), QRectF(), {0, -0.3}},
        {"on the centre", QPointF(130, 130), frame, {0, 0}},
        {"half a point off", QPointF(130.5, 130), frame, {0.5 / 260, 0}},
        {"130 points right: half length", QPointF(260, 130), frame, {0.5, 0}},
        {"130 points on a slant: half length", QPointF(208, 234), frame, {0.3, 0.4}},
        {"500 points: full length", QPointF(430, 530), frame, {0.6, 0.8}},
        {"390 points left: full length", QPointF(-260, 130), frame, {-1, 0}},
    };
    for (const Case &c : cases)
        expectPoint(desk::pointerGaze(c.pointer, c.frame), c.want, c.what);
}

TEST(DeskRules, TheGazeByRoleAndTalk)
{
    const QPointF wander(0.2, 0.1);
    const QRectF frame(100, 100, 60, 60);
    auto with = [&](Role role, std::function<void(Inputs &)> change) {
        return as(role, [&](Inputs &i) { i.wander = wander; i.frame = frame; i.pointer = QPointF(260, 130); change(i); });
    };
    struct Case { const char *what; Inputs in; QPointF want; };
    const Case cases[] = {
        {"the desk looks at its laptop", with(Role::Messages, [](Inputs &) {}), {0, 0.75}},
        {"a peek looks at the pointer", with(Role::Messages, [](Inputs &i) { i.peeking = true; }), {0.5, 0}},
        {"sidebar talks: right and up", with(Role::Sidebar, [](Inputs &i) { i.talking = true; }), {0.9, -0.1}},
        {"assistant talks: left and up", with(Role::Assistant, [](Inputs &i) { i.talking = true; }), {-0.9, -0.1}},
        {"Bob talks: left and up", with(Role::Briefing, [](Inputs &i) { i.talking = true; }), {-0.9, -0.1}},
        {"a talk at night: the sidebar wanders", with(Role::Sidebar, [](Inputs &i) { i.talking = true; i.night = true; }), wander},
        {"a talk at night: Bob straight", with(Role::Briefing, [](Inputs &i) { i.talking = true; i.night = true; }), {0, 0}},
        {"a talk at night, hidden: Bob left", with(Role::Briefing, [](Inputs &i) { i.talking = true; i.night = true; i.shown = false; }), {-0.9, -0.1}},
        {"Bob follows the pointer", with(Role::Briefing, [](Inputs &) {}), {0.5, 0}},
        {"Bob at night", with(Role::Briefing, [](Inputs &i) { i.night = true; }), {0, 0}},
        {"the sidebar at rest", with(Role::Sidebar, [](Inputs &) {}), wander},
        {"the assistant at rest", with(Role::Assistant, [](Inputs &) {}), wander},
    };
    for (const Case &c : cases)
        expectPoint(desk::gaze(c.in), c.want, c.what);
}

TEST(DeskRules, NightPropsOnlyAtNightWithMascotsShown)
{
    struct Case { const char *what; Inputs in; bool teddy, letters; };
    const Case cases[] = {
        {"assistant at night", as(Role::Assistant, [](Inputs &i) { i.night = true; }), true, true},
        {"assistant at night, hidden", as(Role::Assistant, [](Inputs &i) { i.night = true; i.shown = false; }), false, false},
        {"assistant by day", as(Role::Assistant), false, false},
        {"assistant talking at night: sleepy", as(Role::Assistant, [](Inputs &i) { i.night = true; i.talking = true; }), true, true},
        {"assistant winking at night", as(Role::Assistant, [](Inputs &i) { i.night = true; i.own = MascotMood::Wink; }), true, false},
        {"Bob at night", as(Role::Briefing, [](Inputs &i) { i.night = true; }), false, true},
        {"Bob happy at night", as(Role::Briefing, [](Inputs &i) { i.night = true; i.mood = MascotMood::Happy; }), false, false},
        {"sidebar at night", as(Role::Sidebar, [](Inputs &i) { i.night = true; }), false, false},
        {"the desk at night", as(Role::Messages, [](Inputs &i) { i.night = true; }), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(desk::teddyShown(c.in), c.teddy) << c.what;
        EXPECT_EQ(desk::sleepLettersShown(c.in), c.letters) << c.what;
    }
    EXPECT_EQ(desk::sleepLettersSize(64), 90);
    EXPECT_EQ(desk::sleepLettersSize(170), 170);
}

TEST(DeskRules, TheDeskSleepsTypesAndPlacesItsFigure)
{
    auto desk = [](std::function<void(Inputs &)> change) { return as(Role::Messages, change); };
    struct Case { const char *what; Inputs in; bool sleeping, typing, letters; QPointF offset; double peekTilt, sleepTilt; };
    const double s = 100;
    const Case cases[] = {
        {"working", desk([](Inputs &) {}), false, true, false, {0, -0.14 * s}, 0, 0},
        {"at night", desk([](Inputs &i) { i.night = true; }), true, false, true, {0, -0.24 * s}, 0, -7},
        {"at night, hidden: awake but no typing", desk([](Inputs &i) { i.night = true; i.shown = false; }), false, false, false, {0, -0.14 * s}, 0, 0},
        {"at night while it speaks", desk([](Inputs &i) { i.night = true; i.talking = true; i.speaker = 2; }), true, false, false, {0, -0.24 * s}, 0, -7},
        {"at night while another speaks", desk([](Inputs &i) { i.night = true; i.talking = true; i.speaker = 0; }), true, false, true, {0, -0.24 * s}, 0, -7},
        {"lid shut", desk([](Inputs &i) { i.laptop.closed = true; }), false, false, false, {0, -0.14 * s}, 0, 0},
        {"a line out", desk([](Inputs &i) { i.laptop.hasLine = true; }), false, false, false, {0, -0.14 * s}, 0, 0},
        {"peeks over the lid", desk([](Inputs &i) { i.peeking = true; i.laptop.closed = true; }), false, false, false, {0, -0.32 * s}, 0, 0},
        {"peeks left", desk([](Inputs &i) { i.peeking = true; i.laptop.side = -1; i.night = true; }), false, false, false, {-0.46 * s, -0.16 * s}, 14, 0},
        {"peeks right", desk([](Inputs &i) { i.peeking = true; i.laptop.side = 1; }), false, false, false, {0.46 * s, -0.16 * s}, -14, 0},
        {"gone", desk([](Inputs &i) { i.laptop.gone = true; i.laptop.closed = true; i.night = true; }), false, false, false, {1.6 * s, -0.14 * s}, 0, 0},
        {"absent", desk([](Inputs &i) { i.absent = true; i.night = true; }), false, false, false, {0, -0.14 * s}, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(desk::deskSleeping(c.in), c.sleeping) << c.what;
        EXPECT_EQ(desk::typingShown(c.in), c.typing) << c.what;
        EXPECT_EQ(desk::deskLettersShown(c.in), c.letters) << c.what;
        expectPoint(desk::deskFigureOffset(c.in, s), c.offset, c.what);
        EXPECT_EQ(desk::peekTilt(c.in), c.peekTilt) << c.what;
        EXPECT_EQ(desk::sleepTilt(c.in), c.sleepTilt) << c.what;
    }
}

TEST(DeskRules, TheDeskShakesWhileAngryAndHoldsStillInACalmPeek)
{
    EXPECT_NEAR(desk::shake(0), 0, 1e-12);
    EXPECT_NEAR(desk::shake(std::numbers::pi / 80), 2.2, 1e-12);  // sin(π/2)
    EXPECT_NEAR(desk::shake(3 * std::numbers::pi / 80), -2.2, 1e-12);
    Inputs calm = as(Role::Messages, [](Inputs &i) { i.peeking = true; });
    Inputs angry = as(Role::Messages, [](Inputs &i) { i.peeking = true; i.laptop.angry = true; });
    EXPECT_FALSE(desk::deskTicks(calm, false));
    EXPECT_TRUE(desk::deskTicks(angry, false));
    EXPECT_FALSE(desk::deskTicks(angry, true));
    EXPECT_TRUE(desk::deskTicks(as(Role::Messages), false));
}

TEST(DeskRules, TheSpeechBubbleStopsTwelvePointsShortOfTheWindowsEdge)
{
    struct Case { double natural, trailingX, want; };
    const Case cases[] = {
        {200, 500, 200},  // room enough: its own width
        {600, 500, 488},  // cut at 12 points from the edge
        {488, 500, 488},
        {100, 12, 0},
        {100, 5, 0},      // the edge itself is past the bound
    };
    for (const Case &c : cases)
        EXPECT_EQ(desk::bubbleWidth(c.natural, c.trailingX), c.want) << c.natural << " at " << c.trailingX;
}

TEST(DeskRules, ColoursOfBothPalettes)
{
    const desk::Colours usual = desk::colours(false), strict = desk::colours(true);
    EXPECT_EQ(usual.bubbleFill, QColor(0x1B, 0x1D, 0x29));
    EXPECT_EQ(strict.bubbleFill, QColor(0x14, 0x1B, 0x2A));
    EXPECT_EQ(usual.angryGlow, QColor(0xD9, 0x7A, 0x6C));
    EXPECT_EQ(strict.angryGlow, QColor(0xD9, 0x70, 0x5F));
    EXPECT_EQ(usual.brows, QColor(0xEB, 0xA4, 0x97));
    EXPECT_EQ(strict.dot, QColor(0x86, 0x91, 0xA6));
    EXPECT_EQ(usual.lidGlow, QColor(0xB5, 0xAB, 0xFC));
}

TEST(DeskRules, SeededLinesOfAnyWidthStayInsideTheWindow)
{
    // Cloud-written lines reach 500 characters: natural widths up to ~4000
    // points, bubbles anywhere across a window up to 2000 points wide.
    std::mt19937 random(7510);
    std::uniform_real_distribution<double> width(0, 4000), place(-100, 2000);
    int checked = 0;
    for (int i = 0; i < 5000; ++i) {
        const double natural = width(random), trailing = place(random);
        const double got = desk::bubbleWidth(natural, trailing);
        ASSERT_GE(got, 0);
        ASSERT_LE(got, natural);
        if (trailing >= desk::bubbleEdgeMargin) {
            ASSERT_GE(trailing - got, desk::bubbleEdgeMargin - 1e-9) << natural << " at " << trailing;
            ASSERT_TRUE(got == natural || std::abs(trailing - got - desk::bubbleEdgeMargin) < 1e-9);
        } else {
            ASSERT_EQ(got, 0);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 5000);
}

TEST(DeskRules, SeededRoleNamesReadOnlyTheFourNames)
{
    std::mt19937 random(7511);
    const QString alphabet = QStringLiteral("abdefgimnrsStA ");
    std::uniform_int_distribution<int> length(0, 10), letter(0, int(alphabet.size()) - 1);
    int named = 0, other = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += alphabet[letter(random)];
        if (i % 50 == 0) // now and then one of the names, to reach both branches
            text = desk::roleName(Role(i / 50 % 4));
        const auto role = desk::roleFromName(text);
        if (role) {
            ASSERT_EQ(desk::roleName(*role), text);
            ++named;
        } else {
            ASSERT_NE(text, QStringLiteral("sidebar"));
            ASSERT_NE(text, QStringLiteral("briefing"));
            ASSERT_NE(text, QStringLiteral("assistant"));
            ASSERT_NE(text, QStringLiteral("messages"));
            ++other;
        }
    }
    EXPECT_EQ(named + other, 20000);
    EXPECT_GE(named, 400);
}
