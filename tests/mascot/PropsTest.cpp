// The coffee and night props: their outlines from the figures' numbers, each
// drawn at two sizes, and the steam and the sleep marks on the mascot clock.
#include "kit/CoverLayer.h"
#include "kit/Theme.h"
#include "mascot/BeanPlush.h"
#include "mascot/CoffeeCup.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLook.h"
#include "mascot/Nightcap.h"
#include "mascot/PetMotion.h"
#include "mascot/PropShapes.h"
#include "mascot/SleepZs.h"
#include "mascot/Steam.h"
#include "mascot/TeddyBear.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// Where ink lies on a picture: the pixels at least `alpha` opaque.
QRect inkRect(const QImage &image, int alpha = 1)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() >= alpha)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The pixel under a point of a figure drawn with its frame at `origin`.
QColor pixelAt(const QImage &image, QPointF origin, QPointF point, double pixelsAPoint = 1)
{
    const QPointF p = (point + origin) * pixelsAPoint;
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

void expectNear(const QColor &actual, const QColor &expected, int tolerance)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

// A prop drawn at one point a pixel: no ink on the canvas's outer ring, so
// nothing of the figure was cut off.
void expectInsideItsCanvas(const PropItem &prop)
{
    const QImage image = prop.snapshot(1);
    const QRect ink = inkRect(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 1);
    EXPECT_GE(ink.top(), 1);
    EXPECT_LE(ink.right(), image.width() - 2);
    EXPECT_LE(ink.bottom(), image.height() - 2);
}

class Props : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        MascotClock::shared()->setHidden(false);
        MascotClock::shared()->setCovers(0);
        setPlainLook(false);
    }
    void TearDown() override
    {
        setPlainLook(false);
        SettingsSuite::resetShared();
    }
    void storeGlow(quint32 hex)
    {
        SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), QStringLiteral("custom"));
        SettingsSuite::standard()->setValue(QLatin1String(mascot::customPetKey),
                                            QStringLiteral(R"({"glowHex":%1})").arg(hex));
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
};

} // namespace

// ---- outlines ----

TEST(PropShapes, CupBodyNarrowsBySixteenHundredthsAtTheBottom)
{
    const QPainterPath cup = CupBody::path(QRectF(10, 20, 50, 40));
    ASSERT_GE(cup.elementCount(), 4);
    const QPointF corners[] = {{10, 20}, {60, 20}, {52, 60}, {18, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(cup.elementAt(i).x, corners[i].x()) << i;
        EXPECT_DOUBLE_EQ(cup.elementAt(i).y, corners[i].y()) << i;
    }
    EXPECT_TRUE(cup.contains(QPointF(35, 58)));
    EXPECT_FALSE(cup.contains(QPointF(12, 58))); // outside the slanted side
}

TEST(PropShapes, CapShapeRisesFromTheBottomLeftToItsTipAndBack)
{
    // 34 × 30: from (0, 30) to the tip (34, 0) about (6.8, 0), then to
    // (32.3, 30) about (28.9, 15), and closed.
    const QPainterPath cap = CapShape::path(QRectF(0, 0, 34, 30));
    ASSERT_EQ(cap.elementCount(), 8);
    EXPECT_DOUBLE_EQ(cap.elementAt(0).x, 0);
    EXPECT_DOUBLE_EQ(cap.elementAt(0).y, 30);
    EXPECT_DOUBLE_EQ(cap.elementAt(3).x, 34);
    EXPECT_DOUBLE_EQ(cap.elementAt(3).y, 0);
    EXPECT_NEAR(cap.elementAt(6).x, 32.3, 1e-9);
    EXPECT_DOUBLE_EQ(cap.elementAt(6).y, 30);
    // A quadratic curve is kept as a cubic one: its first control lies two
    // thirds of the way to the quadratic's, (0, 30) + 2/3 × (6.8, −30).
    EXPECT_NEAR(cap.elementAt(1).x, 6.8 * 2 / 3, 1e-9);
    EXPECT_NEAR(cap.elementAt(1).y, 10, 1e-9);
    // Second curve's second control: (32.3, 30) + 2/3 × (28.9 − 32.3, 15 − 30).
    EXPECT_NEAR(cap.elementAt(5).x, 32.3 - 3.4 * 2 / 3, 1e-9);
    EXPECT_NEAR(cap.elementAt(5).y, 20, 1e-9);
}

TEST(PropShapes, CapShapeKeepsToARectangleAwayFromTheOrigin)
{
    // The brim's end and the control are fractions of the width from the
    // left edge: 100 + 32.3 and 100 + 28.9, where 0.95 and 0.85 of the right
    // edge (127.3 and 113.9) would fold the cap in on itself.
    const QRectF rect(100, 40, 34, 30);
    const QPainterPath cap = CapShape::path(rect);
    EXPECT_NEAR(cap.elementAt(6).x, 132.3, 1e-9);
    EXPECT_NEAR(cap.elementAt(5).x, 132.3 - 3.4 * 2 / 3, 1e-9);
    const QRectF bounds = cap.boundingRect();
    EXPECT_GE(bounds.left(), rect.left() - 1e-9);
    EXPECT_LE(bounds.right(), rect.right() + 1e-9);
    EXPECT_TRUE(cap.translated(-100, -40) == CapShape::path(QRectF(0, 0, 34, 30)));
}

// ---- steam ----

TEST(Steam, WispsRunHalfACycleApart)
{
    struct Case {
        double t;
        int i;
        double p, dx, dy, opacity;
    };
    // p = the fraction of t / 1.8 + 0.5 i; x = 1.5 sin(i + 6p), y = −6p,
    // opacity 0.5 (1 − p).
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0.5},                            // lowest, fully 0.5 opaque
        {0.9, 1, 0, 1.5 * std::sin(1.0), 0, 0.5},        // 0.9 / 1.8 + 0.5 is whole
        {0.9, 0, 0.5, 1.5 * std::sin(3.0), -3, 0.25},
        {0.45, 0, 0.25, 1.5 * std::sin(1.5), -1.5, 0.375},
        {0.45, 1, 0.75, 1.5 * std::sin(5.5), -4.5, 0.125},
    };
    for (const Case &c : cases) {
        const Steam::Wisp w = Steam::wisp(c.i, c.t);
        EXPECT_NEAR(w.p, c.p, 1e-9) << c.t << " " << c.i;
        EXPECT_NEAR(w.shift.x(), c.dx, 1e-9) << c.t << " " << c.i;
        EXPECT_NEAR(w.shift.y(), c.dy, 1e-9) << c.t << " " << c.i;
        EXPECT_NEAR(w.opacity, c.opacity, 1e-9) << c.t << " " << c.i;
    }
    // Today's times, 8e8 s after the reference: still a 1.8 s cycle.
    const double now = 851'000'000.3;
    EXPECT_NEAR(Steam::wisp(0, now).p, Steam::wisp(0, now + 1.8).p, 1e-6);
    EXPECT_NEAR(Steam::wisp(1, now).p, std::fmod(Steam::wisp(0, now).p + 0.5, 1.0), 1e-6);
}

TEST_F(Props, SteamDrawsWhiteWispsInsideItsCanvas)
{
    Steam steam;
    EXPECT_DOUBLE_EQ(steam.implicitWidth(), 7);
    EXPECT_DOUBLE_EQ(steam.implicitHeight(), 6);
    EXPECT_EQ(steam.acceptedMouseButtons(), Qt::NoButton);
    expectInsideItsCanvas(steam);
    // At t = 0.45 the first wisp is a quarter up, 0.375 opaque: its middle
    // (1, 3) moved by (1.5 sin 1.5, −1.5) = (2.5, 1.5).
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.translate(5, 10);
        Steam::paintSteam(p, 0.45);
    }
    const QColor wisp = pixelAt(image, {5, 10}, {2.5, 1.5});
    EXPECT_NEAR(wisp.alphaF(), 0.375, 0.01);
    expectNear(wisp, Qt::white, 2);
    // Its old place is empty.
    EXPECT_EQ(pixelAt(image, {5, 10}, {1, 5.5}).alpha(), 0);
}

// ---- sleep marks ----

TEST(SleepZs, LettersRiseGrowAndFadeAThirdOfACycleApart)
{
    struct Case {
        double t, phase, period;
        int i;
        double p, pixels, opacity, dx, dy;
    };
    // For size 100: pixels 100 (0.12 + 0.08 p), opacity p / 0.15 below 0.15
    // else 1 − (p − 0.15) / 0.85, x = 18 p + 3 sin 6p, y = −40 p.
    const Case cases[] = {
        {0, 0, 2.4, 0, 0, 12, 0, 0, 0},
        {0, 0, 2.4, 1, 1 / 3.0, 12 + 8 / 3.0, 1 - (1 / 3.0 - 0.15) / 0.85, 6 + 3 * std::sin(2.0), -40 / 3.0},
        {0, 0, 2.4, 2, 2 / 3.0, 12 + 16 / 3.0, 1 - (2 / 3.0 - 0.15) / 0.85, 12 + 3 * std::sin(4.0), -80 / 3.0},
        {0.18, 0, 2.4, 0, 0.075, 12.6, 0.5, 1.35 + 3 * std::sin(0.45), -3},  // half faded in
        {0.36, 0, 2.4, 0, 0.15, 13.2, 1, 2.7 + 3 * std::sin(0.9), -6},       // fully shown
        {0, 0.36, 2.4, 0, 0.15, 13.2, 1, 2.7 + 3 * std::sin(0.9), -6},       // the phase adds to the time
        {0.18, 0, 1.2, 0, 0.15, 13.2, 1, 2.7 + 3 * std::sin(0.9), -6},       // a shorter period
        {2.4, 0, 2.4, 0, 0, 12, 0, 0, 0},                                    // a cycle later
    };
    for (const Case &c : cases) {
        const SleepZs::Letter l = SleepZs::letter(c.i, c.t, 100, c.phase, c.period);
        const std::string at = std::to_string(c.t) + " " + std::to_string(c.i);
        EXPECT_NEAR(l.p, c.p, 1e-9) << at;
        EXPECT_NEAR(l.pixelSize, c.pixels, 1e-9) << at;
        EXPECT_NEAR(l.opacity, c.opacity, 1e-9) << at;
        EXPECT_NEAR(l.shift.x(), c.dx, 1e-9) << at;
        EXPECT_NEAR(l.shift.y(), c.dy, 1e-9) << at;
    }
}

TEST_F(Props, SleepMarksTakeTheSoftTextColourOfTheLook)
{
    EXPECT_EQ(SleepZs::letterColor(true), QColor(185, 204, 244));
    EXPECT_EQ(SleepZs::letterColor(false), QColor(210, 206, 253));
    SleepZs zs;
    zs.setSize(100);
    EXPECT_DOUBLE_EQ(zs.implicitWidth(), 30);
    EXPECT_DOUBLE_EQ(zs.implicitHeight(), 45);
    for (bool plain : {false, true}) {
        setPlainLook(plain);
        const QImage image = zs.snapshot(1);
        // The most opaque pixel of the letters is the colour itself.
        QColor strongest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = image.pixelColor(x, y);
        ASSERT_GT(strongest.alpha(), 128);
        expectNear(strongest, SleepZs::letterColor(plain), 2);
    }
}

TEST_F(Props, SleepMarksStayInsideTheirCanvasAtTwoSizesThroughTheCycle)
{
    SleepZs zs;
    for (double size : {40.0, 160.0}) {
        zs.setSize(size);
        const QRectF canvas = zs.canvasRect();
        for (int k = 0; k < 24; ++k) {
            QImage image(canvas.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(-canvas.topLeft());
                SleepZs::paintLetters(p, k * 0.1, size, 0, 2.4, SleepZs::letterColor(false));
            }
            const QRect ink = inkRect(image);
            ASSERT_FALSE(ink.isEmpty()) << size << " " << k;
            EXPECT_GE(ink.left(), 1) << size << " " << k;
            EXPECT_GE(ink.top(), 1) << size << " " << k;
            EXPECT_LE(ink.right(), image.width() - 2) << size << " " << k;
            EXPECT_LE(ink.bottom(), image.height() - 2) << size << " " << k;
        }
    }
    // The letters rise by 0.4 × size per cycle: the canvas four times as tall
    // for four times the size, give or take the 3 pt wobble's rounding.
    zs.setSize(40);
    const double small = zs.paintBounds().height();
    zs.setSize(160);
    EXPECT_NEAR(zs.paintBounds().height() / small, 4, 1e-9);
}

// ---- the cup ----

TEST_F(Props, CupIsALidOverItsBodySixteenByTwentyTwoUnits)
{
    for (double s : {1.0, 2.5}) {
        QImage image(int(40 * s), int(40 * s), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QPointF origin(5 * s, 5 * s);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(origin);
            CoffeeCup::paintCup(p, s, false);
        }
        // The figure, above the shadow's 35 %: 16 s × 22 s from the origin.
        const QRect figure = inkRect(image, 128);
        EXPECT_NEAR(figure.left(), origin.x(), 1) << s;
        EXPECT_NEAR(figure.top(), origin.y(), 1) << s;
        EXPECT_NEAR(figure.width(), 16 * s, 1) << s;
        EXPECT_NEAR(figure.height(), 22 * s, 1) << s;
        // The shadow lies under it, no darker than 35 %.
        const QColor shadow = pixelAt(image, origin, {8 * s, 22 * s + 0.6});
        EXPECT_GT(shadow.alpha(), 0) << s;
        EXPECT_LE(shadow.alpha(), 90) << s;

        const CoffeeCup::Colours c = CoffeeCup::colours(false);
        EXPECT_EQ(pixelAt(image, origin, {8 * s, 2 * s}).rgb(), QColor(237, 233, 255).rgb()) << s;
        // The sleeve: 7 units tall, its middle 1.5 below the cup's (4 + 9): 11 … 18.
        EXPECT_EQ(pixelAt(image, origin, {8 * s, 11.5 * s}).rgb(), c.sleeve.rgb()) << s;
        EXPECT_EQ(pixelAt(image, origin, {8 * s, 17.5 * s}).rgb(), c.sleeve.rgb()) << s;
        // Above and below it the gradient from A at the top to B at the bottom.
        expectNear(pixelAt(image, origin, {8 * s, 4.5 * s}), c.top, 4);
        expectNear(pixelAt(image, origin, {8 * s, 21.5 * s}), c.bottom, 4);
        EXPECT_NE(pixelAt(image, origin, {8 * s, 10.5 * s}).rgb(), c.sleeve.rgb()) << s;
        EXPECT_NE(pixelAt(image, origin, {8 * s, 18.5 * s}).rgb(), c.sleeve.rgb()) << s;
    }
}

TEST_F(Props, CupTakesTheStrictColoursInThePlainLook)
{
    EXPECT_EQ(CoffeeCup::colours(true).top, QColor(136, 168, 236));
    EXPECT_EQ(CoffeeCup::colours(true).bottom, QColor(92, 134, 216));
    EXPECT_EQ(CoffeeCup::colours(true).sleeve, QColor(48, 80, 143));
    EXPECT_EQ(CoffeeCup::colours(false).top, QColor(181, 171, 252));
    EXPECT_EQ(CoffeeCup::colours(false).bottom, QColor(145, 132, 217));
    EXPECT_EQ(CoffeeCup::colours(false).sleeve, QColor(93, 82, 148));

    CoffeeCup cup;
    EXPECT_DOUBLE_EQ(cup.implicitWidth(), 16);
    EXPECT_DOUBLE_EQ(cup.implicitHeight(), 22);
    expectInsideItsCanvas(cup);
    const QPointF origin = -cup.canvasRect().topLeft();
    EXPECT_EQ(pixelAt(cup.snapshot(1), origin, {8, 14}).rgb(), QColor(93, 82, 148).rgb());
    setPlainLook(true);
    EXPECT_EQ(pixelAt(cup.snapshot(1), origin, {8, 14}).rgb(), QColor(48, 80, 143).rgb());
}

TEST_F(Props, CupOfUnitZeroDrawsNothing)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.translate(10, 10);
        CoffeeCup::paintCup(p, 0, false);
        CoffeeCup::paintCup(p, std::nan(""), false);
    }
    EXPECT_TRUE(inkRect(image).isEmpty());
}

TEST_F(Props, AScaledCupIsDrawnAtTheSizeItShows)
{
    CoffeeCup cup;
    auto *canvas = qobject_cast<QQuickPaintedItem *>(cup.childItems().value(0));
    ASSERT_TRUE(canvas);
    const QSizeF size = canvas->size();
    EXPECT_EQ(canvas->textureSize(), size.toSize());
    cup.setScale(2.5);
    EXPECT_EQ(canvas->textureSize(), QSize(int(std::ceil(size.width() * 2.5)), int(std::ceil(size.height() * 2.5))));
    EXPECT_EQ(canvas->size(), size); // laid out as before: the item's scale shrinks or grows it
    cup.setScale(0);
    EXPECT_TRUE(canvas->textureSize().isEmpty());
}

// ---- the nightcap ----

TEST_F(Props, NightcapIsShadedFromTheGlowToItsDarkerSelfAndTurned)
{
    storeGlow(0x9184D9);
    Nightcap cap;
    for (double n : {50.0, 200.0}) {
        cap.setSize(n);
        EXPECT_DOUBLE_EQ(cap.implicitWidth(), 0.34 * n);
        EXPECT_DOUBLE_EQ(cap.implicitHeight(), 0.3 * n);
        // The pompom: 0.08 n across at the top-trailing corner, moved
        // (0.03 n, −0.03 n): its centre at (0.33 n, 0.01 n).
        EXPECT_NEAR(Nightcap::pompomRect(n).center().x(), 0.33 * n, 1e-9);
        EXPECT_NEAR(Nightcap::pompomRect(n).center().y(), 0.01 * n, 1e-9);
        EXPECT_NEAR(Nightcap::pompomRect(n).width(), 0.08 * n, 1e-9);
        expectInsideItsCanvas(cap);

        // Four pixels a point, for the gradient's colour at a point.
        const QImage image = cap.snapshot(4);
        const QPointF origin = -cap.canvasRect().topLeft();
        const QTransform turn = Nightcap::turn(n);
        // 18° clockwise: the tip (the top-right corner) goes down and left.
        EXPECT_GT(turn.map(QPointF(0.34 * n, 0)).y(), 0);
        // The pompom, white at 90 % over the cap's tip, which is G:
        // 0.9 × 255 + 0.1 × (145, 132, 217).
        const QColor pompom = pixelAt(image, origin, turn.map(Nightcap::pompomRect(n).center()), 4);
        EXPECT_EQ(pompom.alpha(), 255);
        expectNear(pompom, QColor(244, 243, 251), 2);
        // Past the tip, over nothing: white at 90 %.
        const QColor alone = pixelAt(image, origin, turn.map(Nightcap::pompomRect(n).center() + QPointF(0.02 * n, -0.02 * n)), 4);
        EXPECT_NEAR(alone.alphaF(), 0.9, 0.01);
        expectNear(alone, Qt::white, 2);
        // On the cap, the gradient from G at the top to G mixed 45 % toward
        // black, (145, 132, 217) → (61, 55, 95), at three fifths of the height.
        const QPointF inside(0.2 * n, 0.18 * n);
        const double f = 0.6;
        expectNear(pixelAt(image, origin, turn.map(inside), 4),
                   QColor(int(145 + f * (61 - 145)), int(132 + f * (55 - 132)), int(217 + f * (95 - 217))), 4);
    }
    expectNear(Nightcap::capBottom(QColor(145, 132, 217)), QColor(61, 55, 95), 1);
}

TEST_F(Props, NightcapFollowsTheLooksGlow)
{
    Nightcap cap;
    cap.setSize(100);
    const QPointF origin = -cap.canvasRect().topLeft();
    const QPointF nearTop = Nightcap::turn(100).map(QPointF(30, 4)); // close to the tip
    // The channels keep the glow's order: red over green over blue for a
    // coral glow, green over blue over red for a mint one.
    storeGlow(0xF07A5A);
    const QColor coral = pixelAt(cap.snapshot(1), origin, nearTop);
    EXPECT_GT(coral.red(), coral.green());
    EXPECT_GT(coral.green(), coral.blue());
    storeGlow(0x5FD4A4);
    const QColor mint = pixelAt(cap.snapshot(1), origin, nearTop);
    EXPECT_GT(mint.green(), mint.blue());
    EXPECT_GT(mint.blue(), mint.red());
}

// ---- the teddy bear ----

TEST_F(Props, TeddyOfABlackGlowIsTheDarkVioletMixedTowardBlack)
{
    // Mixing toward black by 45 % in a perceptual space scales linear light
    // by 0.55³: (26, 23, 38) becomes (6, 5, 11); the dark parts, mixed 55 %
    // further, scale it by 0.45³ more: (1, 0, 1).
    storeGlow(0x000000);
    const TeddyBear::Colours c = TeddyBear::colours(PropItem::lookGlow());
    expectNear(c.base, QColor(6, 5, 11), 1);
    expectNear(c.dark, QColor(1, 0, 1), 1);

    TeddyBear bear;
    bear.setSize(100);
    const QImage image = bear.snapshot(1);
    const QPointF origin = -bear.canvasRect().topLeft();
    const QTransform turn = TeddyBear::turn(100);
    // The nose, a dark circle 7 across at (0, −6) from the centre.
    expectNear(pixelAt(image, origin, turn.map(QPointF(50, 44))), QColor(1, 0, 1), 1);
    // The top of the head (its circle of 50 at (0, −10) reaches y = 15), where
    // the fur's gradient has barely begun: the base.
    expectNear(pixelAt(image, origin, turn.map(QPointF(50, 16.5))), QColor(6, 5, 11), 1);
}

TEST_F(Props, TeddyIsFramedSquareTurnedAndKeepsToItsCanvasAtTwoSizes)
{
    storeGlow(0x6FB4F5);
    TeddyBear bear;
    for (double x : {40.0, 120.0}) {
        bear.setSize(x);
        EXPECT_DOUBLE_EQ(bear.implicitWidth(), x);
        EXPECT_DOUBLE_EQ(bear.implicitHeight(), x);
        EXPECT_EQ(bear.acceptedMouseButtons(), Qt::NoButton);
        expectInsideItsCanvas(bear);
        const QImage image = bear.snapshot(1);
        const QPointF origin = -bear.canvasRect().topLeft();
        const TeddyBear::Colours c = TeddyBear::colours(QColor(0x6F, 0xB4, 0xF5));
        const QTransform turn = TeddyBear::turn(x);
        // The belly (a light circle of 0.3 x at (0, 0.24 x)) and the closed eyes.
        EXPECT_EQ(pixelAt(image, origin, turn.map(QPointF(0.5 * x, 0.74 * x))).rgb(), c.light.rgb()) << x;
        // 10° counter-clockwise: the right ear rises above the left one.
        EXPECT_LT(turn.map(QPointF(0.7 * x, 0.23 * x)).y(), turn.map(QPointF(0.3 * x, 0.23 * x)).y());
        // Between the ears, above the head: nothing.
        EXPECT_EQ(pixelAt(image, origin, turn.map(QPointF(0.5 * x, 0.1 * x))).alpha(), 0) << x;
    }
    // The body's base is the dark violet drawn 45 % toward the glow: neither.
    const QColor base = TeddyBear::colours(QColor(0x6F, 0xB4, 0xF5)).base;
    EXPECT_GT(base.blue(), 38);
    EXPECT_LT(base.blue(), 0xF5);
}

// ---- every sized prop ----

TEST_F(Props, SizedPropsGrowWithTheirSizeAndKeepToTheirCanvas)
{
    // What each draws at 40 and at 120: three times as wide and as tall,
    // give or take the smoothed edges and the plush's 1 pt outline, which
    // keep their width.
    Nightcap cap;
    TeddyBear bear;
    BeanPlush plush;
    struct Case {
        const char *name;
        std::function<void(double)> resize;
        PropItem *prop;
    };
    const Case cases[] = {
        {"nightcap", [&](double v) { cap.setSize(v); }, &cap},
        {"teddy", [&](double v) { bear.setSize(v); }, &bear},
        {"plush", [&](double v) { plush.setSize(v); }, &plush},
    };
    for (const Case &c : cases) {
        c.resize(40);
        expectInsideItsCanvas(*c.prop);
        const QRect small = inkRect(c.prop->snapshot(1));
        c.resize(120);
        expectInsideItsCanvas(*c.prop);
        const QRect large = inkRect(c.prop->snapshot(1));
        EXPECT_NEAR(large.width(), 3 * small.width(), 6) << c.name;
        EXPECT_NEAR(large.height(), 3 * small.height(), 6) << c.name;
        EXPECT_DOUBLE_EQ(c.prop->implicitWidth(), c.prop->frameSize().width()) << c.name;
    }
}

// ---- the moving props on the clock ----

TEST(MovingProps, FramesLandOnTheBeatNoSoonerThanTheirInterval)
{
    struct Case {
        qint64 now, interval, wait;
    };
    // Beats at 0, 33, 67, 100, … ms.
    const Case cases[] = {
        {0, 50, 67},   // the steam: every other beat
        {0, 42, 67},   // the sleep marks: the same
        {33, 50, 67},  // from 33: 83 is past the beat at 67, so 100
        {10, 20, 23},  // 30 → the beat at 33
        {0, 33, 33},   // exactly on a beat
    };
    for (const Case &c : cases)
        EXPECT_EQ(MovingProp::untilFrame(c.now, c.interval), c.wait) << c.now << " " << c.interval;
}

TEST(MovingProps, APausedFigureShowsTheFrozenInstantElseItsLastFrame)
{
    const QDateTime last(QDate(2026, 12, 16), QTime(9, 0, 5), QTimeZone::utc());
    const QDateTime frozen(QDate(2026, 12, 16), QTime(9, 0, 7), QTimeZone::utc());
    EXPECT_EQ(MovingProp::pausedDate(frozen, last), frozen);
    EXPECT_EQ(MovingProp::pausedDate(std::nullopt, last), last);
}

class MovingPropsOnScreen : public Props
{
protected:
    // A figure in a window's scene (the window need not be shown).
    template <typename T> T *place(QQuickItem *parent = nullptr)
    {
        auto *item = new T(parent ? parent : window.contentItem());
        return item;
    }
    // Steps through `ms` of virtual time a beat at a time; frames drawn.
    int framesOver(MovingProp *prop, qint64 ms)
    {
        QSignalSpy frames(prop, &MovingProp::frameTimeChanged);
        for (qint64 t = 0; t < ms; t += 10)
            clock->advance(10);
        return int(frames.count());
    }
    QQuickWindow window;
};

TEST_F(MovingPropsOnScreen, SteamAdvancesOnTheClockAtMostTwentyFramesASecond)
{
    Steam *steam = place<Steam>();
    EXPECT_TRUE(steam->animating());
    const double start = steam->frameTime();
    const int frames = framesOver(steam, 3000);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 3 * 20);
    // It shows the clock's time, one frame behind at most.
    EXPECT_LE(steam->frameTime() - start, 3);
    EXPECT_GE(steam->frameTime() - start, 3 - 0.067);
}

TEST_F(MovingPropsOnScreen, SleepMarksAdvanceAtMostTwentyFourFramesASecond)
{
    SleepZs *zs = place<SleepZs>();
    EXPECT_TRUE(zs->animating());
    const int frames = framesOver(zs, 3000);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 3 * 24);
}

TEST_F(MovingPropsOnScreen, APausedClockHoldsTheFrozenInstantUntilItRunsAgain)
{
    Steam *steam = place<Steam>();
    SleepZs *zs = place<SleepZs>();
    framesOver(steam, 500);
    MascotClock::shared()->setInactive(true);
    ASSERT_TRUE(MascotClock::shared()->frozenAt());
    const double frozen = motion::secondsSinceReference(*MascotClock::shared()->frozenAt());
    EXPECT_FALSE(steam->animating());
    EXPECT_FALSE(zs->animating());
    EXPECT_DOUBLE_EQ(steam->frameTime(), frozen);
    EXPECT_DOUBLE_EQ(zs->frameTime(), frozen);
    EXPECT_EQ(framesOver(steam, 5000), 0);
    EXPECT_EQ(framesOver(zs, 5000), 0);
    EXPECT_DOUBLE_EQ(zs->frameTime(), frozen);

    MascotClock::shared()->setInactive(false);
    EXPECT_TRUE(zs->animating());
    // The next frame is the time of now, 5 s on.
    EXPECT_GT(framesOver(zs, 500), 0);
    // Ten seconds went by while paused; the frame shows now, half a second on.
    EXPECT_LE(zs->frameTime() - frozen, 10.5);
    EXPECT_GE(zs->frameTime() - frozen, 10.5 - 0.067);
}

TEST_F(MovingPropsOnScreen, SleepMarksUnderACoverAboveTheirDepthStandStill)
{
    // One open cover: what lies beneath it (depth 0) stops, what lies in it
    // (depth 1) goes on.
    SleepZs *under = place<SleepZs>();
    auto *layer = new CoverLayer(window.contentItem()); // counts itself while on screen
    SleepZs *inside = place<SleepZs>(layer);
    EXPECT_EQ(MascotClock::shared()->covers(), 1);
    EXPECT_FALSE(under->animating());
    EXPECT_TRUE(inside->animating());
    EXPECT_EQ(framesOver(under, 1000), 0);
    EXPECT_GT(framesOver(inside, 1000), 0);
    layer->setVisible(false);
    EXPECT_EQ(MascotClock::shared()->covers(), 0);
    EXPECT_TRUE(under->animating());
    EXPECT_GT(framesOver(under, 1000), 0);
}

TEST_F(MovingPropsOnScreen, OnlyAFigureOnScreenMoves)
{
    Steam loose; // in no window
    EXPECT_FALSE(loose.animating());
    EXPECT_EQ(framesOver(&loose, 1000), 0);
    Steam *steam = place<Steam>();
    steam->setVisible(false);
    EXPECT_FALSE(steam->animating());
    EXPECT_EQ(framesOver(steam, 1000), 0);
    steam->setVisible(true);
    EXPECT_TRUE(steam->animating());
    EXPECT_GT(framesOver(steam, 1000), 0);
}
