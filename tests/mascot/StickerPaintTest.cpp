// Sticker frames drawn offscreen: the named moments of the scenes, the
// framing in a view, and the pixels of whole frames.
#include "mascot/StatusSticker.h"
#include "mascot/StickerPainter.h"
#include "mascot/StickerView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

// A frame of the drawing space at two pixels a unit: unit (x, y) is pixel (2x, 2y).
QImage frame(StatusSticker s, double p, bool lite = false, const std::optional<PetConfig> &pet = std::nullopt)
{
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(2, 2);
    StickerPainter painter{s, StickerLook::cached(pet), StickerLook::partner(pet), p, 0.5, lite};
    painter.draw(g);
    return img;
}

QRgb at(const QImage &img, double x, double y)
{
    return img.pixel(int(std::floor(2 * x)), int(std::floor(2 * y)));
}

bool opaqueColour(QRgb px, QRgb expected)
{
    return qAlpha(px) == 255 && std::abs(qRed(px) - qRed(expected)) <= 2 && std::abs(qGreen(px) - qGreen(expected)) <= 2
           && std::abs(qBlue(px) - qBlue(expected)) <= 2;
}

// Pixels whose channels differ by more than `tolerance`.
int differing(const QImage &a, const QImage &b, int tolerance)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            if (std::abs(qAlpha(u) - qAlpha(v)) > tolerance || std::abs(qRed(u) - qRed(v)) > tolerance
                || std::abs(qGreen(u) - qGreen(v)) > tolerance || std::abs(qBlue(u) - qBlue(v)) > tolerance)
                ++n;
        }
    return n;
}

} // namespace

TEST(StickerScenes, CoffeeCupRisesAndTurnsAtTheSip)
{
    const auto sip = StickerPainter::coffeeSip(0.525); // s = 0.5, k = 1
    EXPECT_NEAR(sip.k, 1, 1e-12);
    EXPECT_NEAR(sip.cup.x(), 67, 1e-9);
    EXPECT_NEAR(sip.cup.y(), 63, 1e-9);
    EXPECT_NEAR(sip.cupTurn, -24, 1e-9);
    EXPECT_NEAR(sip.lean, -5, 1e-9);
    EXPECT_TRUE(sip.happy);
    for (double p : {0.0, 0.2, 0.3, 0.75, 0.9}) {
        const auto rest = StickerPainter::coffeeSip(p);
        EXPECT_EQ(rest.cup, QPointF(76, 72)) << p;
        EXPECT_EQ(rest.cupTurn, 0) << p;
        EXPECT_FALSE(rest.happy) << p;
    }
    // k = sin(π s) passes 0.45 at s ≈ 0.149: happy eyes only near the top.
    EXPECT_FALSE(StickerPainter::coffeeSip(0.3 + 0.45 * 0.14).happy);
    EXPECT_TRUE(StickerPainter::coffeeSip(0.3 + 0.45 * 0.16).happy);
}

TEST(StickerScenes, GymBarTopAndBottom)
{
    const auto top = StickerPainter::gymLift(0.5);
    EXPECT_NEAR(top.bar, 22, 1e-9);
    EXPECT_NEAR(top.scale.x(), 1.07, 1e-9);
    EXPECT_NEAR(top.scale.y(), 0.93, 1e-9);
    EXPECT_TRUE(top.squint);
    EXPECT_NEAR(top.sweat, 1, 1e-9);
    const auto bottom = StickerPainter::gymLift(0);
    EXPECT_NEAR(bottom.bar, 46, 1e-9);
    EXPECT_FALSE(bottom.squint);
    EXPECT_EQ(bottom.sweat, 0);
}

TEST(StickerScenes, MeetingTakesTurns)
{
    const struct {
        double p;
        bool userTalks;
        double bubble;
        QPointF at;
    } cases[] = {
        {0.25, true, 1, {36, 34}},
        {0.75, false, 1, {64, 34}},
        {0.0, true, 0, {36, 34}},
        {0.5, false, 0, {64, 34}},
        {0.25 / 7, true, 0.5, {36, 34}},       // q = 1/14: half way in
        {0.5 - 0.5 / 14, true, 0.5, {36, 34}}, // q = 13/14: half way out
    };
    for (const auto &c : cases) {
        const auto t = StickerPainter::meetingTurn(c.p);
        EXPECT_EQ(t.userTalks, c.userTalks) << c.p;
        EXPECT_NEAR(t.bubble, c.bubble, 1e-9) << c.p;
        EXPECT_EQ(t.bubbleAt, c.at) << c.p;
    }
    EXPECT_NEAR(StickerPainter::meetingTurn(0.25).bob, 70, 1e-9);          // sin(3π) = 0
    EXPECT_NEAR(StickerPainter::meetingTurn(1.0 / 12).bob, 70, 1e-9);   // q = 1/6: sin(π) = 0
    EXPECT_NEAR(StickerPainter::meetingTurn(1.0 / 24).bob, 67.5, 1e-9); // q = 1/12: the top of a bob
}

TEST(StickerScenes, DriveDashesFadeAtTheRoadsEnds)
{
    EXPECT_LE(StickerPainter::driveDashFade(5), 0);
    EXPECT_LE(StickerPainter::driveDashFade(81), 0);
    EXPECT_LE(StickerPainter::driveDashFade(-10), 0);
    EXPECT_DOUBLE_EQ(StickerPainter::driveDashFade(11), 0.5);
    EXPECT_DOUBLE_EQ(StickerPainter::driveDashFade(40), 1);
    // Dash i starts at 30 i − 10 and runs one spacing left per loop.
    EXPECT_DOUBLE_EQ(StickerPainter::driveDashX(2, 0), 50);
    EXPECT_DOUBLE_EQ(StickerPainter::driveDashX(2, 0.5), 35);
    EXPECT_DOUBLE_EQ(StickerPainter::driveDashX(0, 0.5), 95);
}

TEST(StickerEyeUnit, TinyEyesGrowAtMostSevenTenths)
{
    const StickerLook capsule(StickerLook::defaultPet()); // e0 = fit = 60 / 86
    const double e0 = 60.0 / 86;
    const struct {
        double px, e;
    } cases[] = {
        {1, e0},                                   // k = 1.1 / (7 e0) ≈ 0.225
        {5, e0 * 5 * 1.1 / (7 * e0)},              // k ≈ 1.13
        {10, e0 * 1.7},                            // k ≈ 2.25, held at 1.7
    };
    for (const auto &c : cases) {
        StickerPainter painter{StatusSticker::Hello, capsule, capsule, 0, c.px, false};
        const auto u = painter.eyeUnit(capsule, 1);
        EXPECT_NEAR(u.e, c.e, 1e-9) << c.px;
        EXPECT_NEAR(u.X, e0 * 14, 1e-9); // 0.17 × 86 = 14.62, held at 14
    }
}

TEST(StickerLenses, TwoLensesAroundTheEyeLine)
{
    const QRectF b = StickerPainter::lenses(1, 10, 0).boundingRect();
    EXPECT_NEAR(b.left(), -18.5, 1e-9);
    EXPECT_NEAR(b.right(), 18.5, 1e-9);
    EXPECT_NEAR(b.top(), -5.5, 1e-9);
    EXPECT_NEAR(b.bottom(), 6.5, 1e-9);
    EXPECT_FALSE(StickerPainter::lenses(1, 10, 0).contains(QPointF(0, 0)));
    EXPECT_TRUE(StickerPainter::lenses(1, 10, 0).contains(QPointF(10, 0)));
}

TEST(StickerViewFrame, BoxSideScaleAndCentre)
{
    const auto hello = StickerView::frameFor(StatusSticker::Hello, 60);
    EXPECT_FALSE(hello.lite);
    EXPECT_EQ(hello.box, QRectF(6.5, 19, 92, 80.5));
    EXPECT_DOUBLE_EQ(hello.side, 92);
    EXPECT_DOUBLE_EQ(hello.scale, 60.0 / 92);
    EXPECT_EQ(hello.centre, QPointF(52.5, 59.25));

    // Under 30 points: the small box and the base of 88.
    const auto small = StickerView::frameFor(StatusSticker::Coffee, 29.9);
    EXPECT_TRUE(small.lite);
    EXPECT_EQ(small.box, QRectF(5.5, 26.5, 92, 59));
    EXPECT_DOUBLE_EQ(small.side, 92);
    const auto tiny = StickerView::frameFor(StatusSticker::Lunch, 16);
    EXPECT_EQ(tiny.box, QRectF(8, 15.5, 88.5, 71.5));
    EXPECT_DOUBLE_EQ(tiny.side, 88.5);
    const auto sick = StickerView::frameFor(StatusSticker::Sick, 29.9); // 93.5 × 55.5 box
    EXPECT_DOUBLE_EQ(sick.side, 93.5);
    const auto meeting = StickerView::frameFor(StatusSticker::Meeting, 29.9); // 91 × 70: over the base
    EXPECT_DOUBLE_EQ(meeting.side, 91);
    const auto drive = StickerView::frameFor(StatusSticker::Drive, 29.9); // 87.5 × 72: base 88
    EXPECT_DOUBLE_EQ(drive.side, 88);
    const auto full = StickerView::frameFor(StatusSticker::Drive, 30); // 96 × 78
    EXPECT_FALSE(full.lite);
    EXPECT_DOUBLE_EQ(full.side, 96);
    const auto base = StickerView::frameFor(StatusSticker::Cool, 30); // 84 × 79: base 92
    EXPECT_DOUBLE_EQ(base.side, 92);
}

TEST(StickerViewFrame, PhaseOfTimeAndStillPhases)
{
    EXPECT_NEAR(StickerView::phaseAt(StatusSticker::Hello, 0.8, false), 0.5, 1e-9);
    EXPECT_NEAR(StickerView::phaseAt(StatusSticker::Drive, 1.5, false), 0.25, 1e-9);
    EXPECT_NEAR(StickerView::phaseAt(StatusSticker::Hello, 16.0 * 1000 + 0.4, false), 0.25, 1e-6);
    const struct {
        StatusSticker s;
        double still;
    } cases[] = {{StatusSticker::Coffee, 0.55}, {StatusSticker::Sleep, 0.35}, {StatusSticker::Party, 0.35},
                 {StatusSticker::Gym, 0.5},     {StatusSticker::Hello, 0.27}, {StatusSticker::Cool, 0.27}};
    for (const auto &c : cases)
        for (double t : {0.0, 12345.678})
            EXPECT_NEAR(StickerView::phaseAt(c.s, t, true), c.still, 1e-9);
}

TEST(StickerFrames, SameInputsSamePixels)
{
    for (StatusSticker s : sticker::all())
        for (bool lite : {false, true})
            EXPECT_EQ(frame(s, 0.37, lite), frame(s, 0.37, lite)) << sticker::rawName(s).toStdString();
}

// The loop joins: the last frame before p = 1 is nearly the first.
TEST(StickerFrames, LoopJoinsWithoutAJump)
{
    // The meeting hands the turn over at p = 0, where the two figures swap
    // their open and happy eyes; it joins elsewhere like the rest.
    for (StatusSticker s : sticker::all())
        for (bool lite : {false, true}) {
            if (s == StatusSticker::Meeting)
                continue;
            const QImage first = frame(s, 0, lite), last = frame(s, 0.9999, lite);
            EXPECT_LT(differing(first, last, 48), 200 * 200 / 200) << sticker::rawName(s).toStdString() << lite;
        }
    // Two moments far apart do differ (the check sees motion).
    EXPECT_GT(differing(frame(StatusSticker::Gym, 0), frame(StatusSticker::Gym, 0.5), 48), 400);
}

TEST(StickerFrames, NamedPointsHoldTheirColours)
{
    const QRgb porcelain = 0xF4F1EA, steel = 0xC3C7D4;
    // The coffee cup's middle: at (67, 63) at the sip, at (76, 72) at rest.
    const QImage sip = frame(StatusSticker::Coffee, 0.525), rest = frame(StatusSticker::Coffee, 0.1);
    EXPECT_TRUE(opaqueColour(at(sip, 67, 63), porcelain));
    EXPECT_TRUE(opaqueColour(at(rest, 76, 72), porcelain));
    EXPECT_FALSE(opaqueColour(at(sip, 76, 76), porcelain));
    // The barbell: across y = 22 at the top, y = 46 at the bottom.
    const QImage top = frame(StatusSticker::Gym, 0.5), bottom = frame(StatusSticker::Gym, 0);
    EXPECT_TRUE(opaqueColour(at(top, 50, 22), steel));
    EXPECT_FALSE(opaqueColour(at(top, 50, 46), steel));
    EXPECT_TRUE(opaqueColour(at(bottom, 50, 46), steel));
    EXPECT_EQ(qAlpha(at(bottom, 50, 22)), 0);
    // The sweat drop shows at the top of the full drawing only.
    EXPECT_TRUE(opaqueColour(at(top, 78.5, 52.5), 0x6FB4F5));
    EXPECT_FALSE(opaqueColour(at(frame(StatusSticker::Gym, 0.5, true), 78.5, 52.5), 0x6FB4F5));
}

TEST(StickerEyesDrawing, VisorBandOrTwoBarsWhileBlinking)
{
    PetConfig visor = StickerLook::defaultPet();
    visor.eyes = PetConfig::Eyes::Visor;
    visor.eyeHex = 0x00FF00;
    const StickerLook look(visor);
    const auto draw = [&](bool blink, double p, double gazeX) {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(2, 2);
        g.translate(50, 50);
        StickerPainter painter{StatusSticker::Hello, look, look, p, 0.5, false};
        painter.eyes(g, look, StickerEyes::of(StickerEyes::Mode::Open), blink, {gazeX, 0}, 1);
        return img;
    };
    const double X = 14 * look.fit, e = look.fit;
    const QImage band = draw(false, 0, 0); // the light in the middle: sin(0) = 0
    EXPECT_TRUE(opaqueColour(at(band, 50, 50), 0x00FF00));
    EXPECT_GT(qAlpha(at(band, 50 + X, 50)), 0); // the band reaches the eyes' places
    const QImage right = draw(false, 0.25, 0); // sin(π/2) = 1: the light at the right end
    const double H = 10 * e + 2 * X;
    EXPECT_TRUE(opaqueColour(at(right, 50 + H / 2 - 6 * e, 50), 0x00FF00));
    EXPECT_FALSE(opaqueColour(at(right, 50, 50), 0x00FF00));
    const QImage given = draw(false, 0.25, -1); // a gaze overrides the sweep
    EXPECT_TRUE(opaqueColour(at(given, 50 - H / 2 + 6 * e, 50), 0x00FF00));
    const QImage blink = draw(true, 0, 0);
    EXPECT_EQ(qAlpha(at(blink, 50, 50)), 0);
    EXPECT_GT(qAlpha(at(blink, 50 - X, 50)), 0);
    EXPECT_GT(qAlpha(at(blink, 50 + X, 50)), 0);
}

TEST(StickerFrames, CoolShineOnlyInTheFirstPartOfTheLoop)
{
    // p = 0.1 and 0.6 share the pose and the sparkles (sin 4πp and
    // sin 2π(2p + 0.5) agree); only the first has the streak, in the left lens.
    const QImage withShine = frame(StatusSticker::Cool, 0.1), without = frame(StatusSticker::Cool, 0.6);
    EXPECT_GT(differing(withShine, without, 48), 20);
    // p = 0.45 and 0.95 share them too, and neither has a streak.
    EXPECT_EQ(frame(StatusSticker::Cool, 0.45), frame(StatusSticker::Cool, 0.95));
}
