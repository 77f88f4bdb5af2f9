// The project props: outlines and composed props from their numbers, the
// moving parts at chosen times, the nap scene's table, and the painters on
// offscreen pictures.
#include "mascot/MascotLook.h"
#include "mascot/ProjectNap.h"
#include "mascot/ProjectPropShapes.h"
#include "mascot/ProjectProps.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;
namespace shapes = dunmar::projectshapes;

namespace {

constexpr double near = 1e-9;

void expectRect(const QRectF &actual, const QRectF &expected, double tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

void expectNear(const QColor &actual, const QColor &expected, int tolerance)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

// A scene of unit u drawn on a transparent picture of its 140u × 80u canvas.
template <typename Paint> QImage picture(double u, Paint paint, double pixelsAPoint = 2)
{
    QImage image(int(std::ceil(140 * u * pixelsAPoint)), int(std::ceil(80 * u * pixelsAPoint)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(pixelsAPoint, pixelsAPoint);
    paint(p);
    return image;
}

QColor pixelAt(const QImage &image, QPointF point, double pixelsAPoint = 2)
{
    return image.pixelColor(int(std::floor(point.x() * pixelsAPoint)), int(std::floor(point.y() * pixelsAPoint)));
}

TEST(ProjectShapes, HeartLobesRiseAboveAWideRectangle)
{
    // Lobe tops at minY + 0.28h − 0.25w.
    expectRect(shapes::heart(QRectF(0, 0, 5, 4.5)).boundingRect(), QRectF(0, 0.01, 5, 4.49), 0.005);
    EXPECT_NEAR(shapes::heart(QRectF(0, 0, 20, 10)).boundingRect().top(), 2.8 - 5, 0.01);
}

TEST(ProjectShapes, SquiggleCrestsReachAQuarterOfTheHeight)
{
    expectRect(shapes::squiggle(QRectF(0, 0, 30, 12)).boundingRect(), QRectF(0, 3, 30, 6), 1e-6);
}

TEST(ProjectShapes, FlapKeepsItsOnePointInsetAtEveryUnit)
{
    for (double u : {1.0, 3.0}) {
        const QPainterPath flap = shapes::envelopeFlap(QRectF(0, 0, 24 * u, 16 * u));
        EXPECT_EQ(QPointF(flap.elementAt(0)), QPointF(1, 1));
        // The V's point 58 % of the way down.
        EXPECT_EQ(QPointF(flap.elementAt(1)), QPointF(12 * u, 0.58 * 16 * u));
        EXPECT_EQ(QPointF(flap.elementAt(2)), QPointF(24 * u - 1, 1));
    }
}

TEST(ProjectShapes, SparkleAndHornTouchTheirEdges)
{
    expectRect(shapes::sparkle(QRectF(0, 0, 8, 8)).controlPointRect(), QRectF(0, 0, 8, 8), near);
    const QPainterPath horn = shapes::hornShape(QRectF(0, 0, 22, 18));
    EXPECT_EQ(QPointF(horn.elementAt(1)), QPointF(22, 9 - 3.6));
    EXPECT_EQ(QPointF(horn.elementAt(2)), QPointF(22, 9 + 3.6));
    const QPainterPath tip = shapes::pencilTip(QRectF(0, 0, 4, 6));
    EXPECT_EQ(QPointF(tip.elementAt(2)), QPointF(2, 6));
}

TEST(ProjectShapes, PaintDabBulgesPastItsRectangle)
{
    const QRectF hull = shapes::paintDab(QRectF(0, 0, 20, 10)).controlPointRect();
    EXPECT_NEAR(hull.top(), -0.5, near);
    EXPECT_NEAR(hull.bottom(), 10.5, near);
}

// How far each composed prop reaches about its centre, in u.
struct ReachCase {
    const char *name;
    shapes::Composed prop;
    QRectF reach;
    QSizeF box;
};

TEST(ProjectShapes, ComposedPropsReachWhereTheirPiecesStand)
{
    const double u = 2;
    const QColor glow(0x91, 0x84, 0xD9);
    const std::vector<ReachCase> cases{
        // Tip, ferrule and handle fill the 34u column exactly.
        {"brush", shapes::brush(u, Qt::red), QRectF(-2.7, -17, 5.4, 34), {6, 34}},
        // 3 + 1.8 + 13 + 4.2 = 22u, 1u free at each end of 24u.
        {"pencil", shapes::pencil(u), QRectF(-1.9, -11, 3.8, 22), {4, 24}},
        // The clip overlaps the card by u: 17u, not 18u.
        {"badge", shapes::badge(u, glow), QRectF(-11, -8.5, 22, 17), {22, 17}},
        // The stalk's top 9u above the centre, outside the 13u body.
        {"beret", shapes::beret(u), QRectF(-19, -9, 38, 15.5), {38, 13}},
        // The bell 12.2u left of the centre, the mouthpiece at the box's right edge.
        {"megaphone", shapes::megaphone(u), QRectF(-12.2, -9, 25.2, 19), {26, 22}},
        {"envelope", shapes::envelope(u), QRectF(-12, -8, 24, 16), {24, 16}},
        {"coin face", shapes::coinFace(u), QRectF(-7, -7, 14, 14), {14, 14}},
        {"coin side", shapes::coinSide(u), QRectF(-9, -3.25, 18, 8.3), {18, 6.5}},
    };
    for (const ReachCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF expected(c.reach.x() * u, c.reach.y() * u, c.reach.width() * u, c.reach.height() * u);
        expectRect(shapes::reach(c.prop), expected, 1e-9);
        EXPECT_EQ(c.prop.box, c.box * u);
    }
    EXPECT_FALSE(shapes::coinSide(u).shadow);
}

TEST(ProjectShapes, ThinStrokesStopThinningAtTheirFloors)
{
    struct Case {
        double u, flap, ring, rim;
    };
    for (const Case &c : {Case{0.5, 0.6, 0.6, 0.5}, Case{6.0 / 11, 0.6, 0.6, 0.5}, Case{0.625, 0.625, 0.6875, 0.5},
                          Case{1, 1, 1.1, 0.8}}) {
        EXPECT_DOUBLE_EQ(shapes::envelope(c.u).pieces[1].stroke->widthF(), c.flap) << c.u;
        EXPECT_DOUBLE_EQ(shapes::coinFace(c.u).pieces[1].stroke->widthF(), c.ring) << c.u;
        EXPECT_DOUBLE_EQ(shapes::coinSide(c.u).pieces[2].stroke->widthF(), c.rim) << c.u;
    }
}

TEST(ProjectProps, FigureSizesByForm)
{
    using F = PetConfig::Form;
    EXPECT_EQ(projectprops::figureSize(F::Capsule), (FigureSize{86, 44}));
    EXPECT_EQ(projectprops::figureSize(F::Pill), (FigureSize{46, 66}));
    EXPECT_EQ(projectprops::figureSize(F::Triangle), (FigureSize{74, 64}));
    EXPECT_EQ(projectprops::figureSize(F::Cloud), (FigureSize{84, 56}));
    EXPECT_EQ(projectprops::figureSize(F::Hexagon), (FigureSize{66, 60}));
}

TEST(ProjectProps, TheStillPoseAtTwoPointOne)
{
    const double t = projectprops::stillPose;
    // frac(2.1 / 3.6) = 0.583: the second dab's yellow.
    EXPECT_EQ(projectprops::designBrushDab(t), 1);
    EXPECT_EQ(projectprops::designDabColor(1), QColor(0xF2, 0xB5, 0x44));
    // 2.1 / 0.6 = 3.5: entries 3 to 8, scrolled to rest.
    EXPECT_EQ(projectprops::codeScroll(t).first, 3);
    EXPECT_DOUBLE_EQ(projectprops::codeScroll(t).progress, 1);
    EXPECT_EQ(projectprops::calculatorKey(t), 5);
    EXPECT_EQ(projectprops::calculatorDigits(t), 4);
    // c = 0.875: (1 − 0.875) / 0.18.
    EXPECT_NEAR(projectprops::landedCoinOpacity(t), 0.6944, 1e-4);
    // L = 2.1875: two full lines and a fifth of the third.
    EXPECT_NEAR(projectprops::linesWritten(t), 2.1875, 1e-12);
    EXPECT_DOUBLE_EQ(projectprops::noteLineWidth(0, t), 19);
    EXPECT_DOUBLE_EQ(projectprops::noteLineWidth(1, t), 16);
    EXPECT_NEAR(projectprops::noteLineWidth(2, t), 3.75, 1e-12);
    EXPECT_DOUBLE_EQ(projectprops::noteLineWidth(3, t), 0.1);
}

TEST(ProjectProps, MovingPartsAtChosenTimes)
{
    // Dabs at t = 0: the first pops from 0.3; the others are out and whole.
    EXPECT_DOUBLE_EQ(projectprops::designDab(0, 0).scale, 0.3);
    EXPECT_DOUBLE_EQ(projectprops::designDab(0, 0).opacity, 0.3);
    EXPECT_DOUBLE_EQ(projectprops::designDab(1, 0).opacity, 1);
    // o = 0.89: halfway through the fade.
    EXPECT_NEAR(projectprops::designDab(0, 0.89 * 3.6).opacity, 0.5, 1e-9);
    // The chart at its start: every bar at its 0.5u floor.
    for (int j = 0; j < 3; ++j)
        EXPECT_DOUBLE_EQ(projectprops::barHeight(j, 0), 0.5);
    // c = 0.3: the first bar full, the third just begun, (1 − (14/15)²) × 16.
    EXPECT_NEAR(projectprops::barHeight(0, 1.02), 7, 1e-9);
    EXPECT_NEAR(projectprops::barHeight(2, 1.02), 16 * (1 - 14.0 / 15 * 14.0 / 15), 1e-9);
    // c = 0.94: fading, (1 − 0.94) / 0.12.
    EXPECT_NEAR(projectprops::chartOpacity(0.94 * 3.4), 0.5, 1e-9);
    EXPECT_EQ(projectprops::landedCoinOpacity(0.2 * 2.4), 0);
    EXPECT_EQ(projectprops::landedCoinOpacity(0.5 * 2.4), 1);
}

TEST(ProjectProps, FigureBoundPropsFollowTheBody)
{
    const FigureSize pill{46, 66}, capsule{86, 44};
    EXPECT_EQ(projectprops::brushPlace(pill), QPointF(72, 38));
    EXPECT_DOUBLE_EQ(projectprops::beretPlace(pill).y(), 10);
    EXPECT_DOUBLE_EQ(projectprops::beretPlace(pill).x(), 95.52);
    EXPECT_EQ(projectprops::badgePlace(pill), QPointF(79, 62));
    EXPECT_EQ(projectprops::badgePlace(capsule), QPointF(59, 60));
    EXPECT_EQ(projectprops::badgePlace(FigureSize{64, 64}).y(), 62);
}

TEST(ProjectProps, ThinnestStrokesKeepTheirMinimumAtHalfAUnit)
{
    EXPECT_DOUBLE_EQ(projectprops::monitorBezelWidth(0.5), 0.8);
    EXPECT_DOUBLE_EQ(projectprops::soundArcWidth(0.5), 1);
    EXPECT_DOUBLE_EQ(projectprops::monitorBezelWidth(1), 1.3);
    EXPECT_DOUBLE_EQ(projectprops::soundArcWidth(1), 1.8);
}

TEST(ProjectNap, KindTable)
{
    struct Case {
        ProjectKind kind;
        double letters; // 0: none
        projectnap::HeadPiece head;
        double figureX;
    };
    using H = projectnap::HeadPiece;
    for (const Case &c : {Case{ProjectKind::Design, 2.925, H::Beret, 90}, Case{ProjectKind::Development, 0, H::Nightcap, 87},
                          Case{ProjectKind::Marketing, 0, H::Nightcap, 90}, Case{ProjectKind::Sales, 2.7, H::Nightcap, 88},
                          Case{ProjectKind::Hiring, 3.15, H::None, 90}, Case{ProjectKind::Finance, 3.3, H::Nightcap, 90},
                          Case{ProjectKind::Content, 3.0, H::Nightcap, 90}, Case{ProjectKind::General, 2.85, H::Nightcap, 90}}) {
        const projectnap::KindNap k = projectnap::kindNap(c.kind);
        SCOPED_TRACE(projectkind::rawName(c.kind).toStdString());
        EXPECT_EQ(k.lettersX.has_value(), c.letters > 0);
        if (c.letters > 0) {
            EXPECT_NEAR(k.lettersPeriod(), c.letters, 1e-12);
        }
        EXPECT_EQ(k.head, c.head);
        EXPECT_EQ(k.figureX, c.figureX);
    }
    EXPECT_EQ(projectnap::kindNap(ProjectKind::General).capAngle, 4);
    EXPECT_EQ(*projectnap::kindNap(ProjectKind::General).lettersX, 124);
}

TEST(ProjectNap, BreathAndTheSleepyMonitor)
{
    // Still: no breath at any time.
    for (double t : {0.0, 0.05, 2.1, 1e9})
        EXPECT_EQ(projectnap::breath(ProjectKind::General, t, true), 0);
    // General: sin(2π(t + 0.9) / 3.8) peaks at t = 0.05.
    EXPECT_NEAR(projectnap::breath(ProjectKind::General, 0.05, false), 1, 1e-12);
    // The monitor's cycle starts at t = −2.1 (its offset): no letter, the cursor on.
    EXPECT_EQ(projectnap::monitorLetters(-2.1), 0);
    EXPECT_TRUE(projectnap::monitorCursor(-2.1));
    EXPECT_EQ(projectnap::monitorLetters(-2.1 + 0.9), 1);
    EXPECT_EQ(projectnap::monitorLetters(-2.1 + 2.5), 3);
    EXPECT_EQ(projectnap::monitorLetters(-2.1 + 4.5), 3);
}

class ProjectPainters : public ::testing::Test
{
protected:
    static projectprops::Frame props(ProjectKind kind, double t, double u = 1)
    {
        projectprops::Frame f;
        f.kind = kind;
        f.t = t;
        f.u = u;
        return f;
    }
    static projectnap::Frame nap(ProjectKind kind, double t, bool still)
    {
        projectnap::Frame f;
        f.kind = kind;
        f.t = t;
        f.u = 1;
        f.size = 100;
        f.still = still;
        f.pet = PetConfig::forStyle(MascotStyle::Capsule, PetConfig());
        return f;
    }
};

TEST_F(ProjectPainters, EqualInputsDrawEqualPixels)
{
    for (ProjectKind kind : allProjectKinds) {
        const auto a = picture(1, [&](QPainter &p) { projectprops::paint(p, props(kind, 1234.56)); });
        const auto b = picture(1, [&](QPainter &p) { projectprops::paint(p, props(kind, 1234.56)); });
        EXPECT_EQ(a, b) << projectkind::rawName(kind).toStdString();
        const auto c = picture(1, [&](QPainter &p) { projectnap::paint(p, nap(kind, 99.9, false)); });
        const auto d = picture(1, [&](QPainter &p) { projectnap::paint(p, nap(kind, 99.9, false)); });
        EXPECT_EQ(c, d) << projectkind::rawName(kind).toStdString();
    }
}

TEST_F(ProjectPainters, GeneralDrawsNoPropsAndTheOthersDo)
{
    const auto general = picture(1, [&](QPainter &p) { projectprops::paint(p, props(ProjectKind::General, 2.1)); });
    QImage empty(general.size(), general.format());
    empty.fill(Qt::transparent);
    EXPECT_EQ(general, empty);
    for (ProjectKind kind : allProjectKinds) {
        if (kind != ProjectKind::General) {
            EXPECT_NE(picture(1, [&](QPainter &p) { projectprops::paint(p, props(kind, 2.1)); }), empty);
        }
    }
}

TEST_F(ProjectPainters, NamedPointsHoldTheirColours)
{
    // Development, u = 1: the screen at (40, 45) before the 1.3 enlargement
    // about (46, 44), clear of code rows and bezel: (38.2, 45.3).
    const auto dev = picture(1, [&](QPainter &p) { projectprops::paint(p, props(ProjectKind::Development, 2.1)); });
    expectNear(pixelAt(dev, {38.2, 45.3}), QColor(0x0B, 0x0B, 0x12), 3);
    // Finance: the display's left end, (6, 7) in the calculator turned −6°
    // about its centre at (26, 40): (16.89, 29.90), enlarged: (8.16, 25.66).
    const auto fin = picture(1, [&](QPainter &p) { projectprops::paint(p, props(ProjectKind::Finance, 2.1)); });
    // The display is #8FD1A4 at 85 % over the body's gradient a fifth of the
    // way down (#2B2A3B): (128, 184, 148), opaque.
    const QColor display = pixelAt(fin, {8.16, 25.66});
    expectNear(display, QColor(128, 184, 148), 4);
    EXPECT_EQ(display.alpha(), 255);
}

TEST_F(ProjectPainters, AsleepDesignDropsOnlyTheBeret)
{
    projectprops::Frame awake = props(ProjectKind::Design, 2.1), asleep = awake;
    asleep.asleep = true;
    const auto a = picture(1, [&](QPainter &p) { projectprops::paint(p, awake); });
    const auto b = picture(1, [&](QPainter &p) { projectprops::paint(p, asleep); });
    // The beret stands at (90 + 0.12 × 86, 43 − 22) = (100.32, 21): the middle
    // of its body's gradient, about halfway from #DD7890 to #986059.
    expectNear(pixelAt(a, {100.32, 21}), QColor(187, 96, 116), 14);
    EXPECT_EQ(pixelAt(b, {100.32, 21}).alpha(), 0);
    for (ProjectKind kind : allProjectKinds) {
        if (kind == ProjectKind::Design)
            continue;
        projectprops::Frame f = props(kind, 2.1), g = f;
        g.asleep = true;
        EXPECT_EQ(picture(1, [&](QPainter &p) { projectprops::paint(p, f); }),
                  picture(1, [&](QPainter &p) { projectprops::paint(p, g); }));
    }
}

TEST_F(ProjectPainters, StillNapScenesDoNotMoveExceptTheirLetters)
{
    // Finance's nap reuses the still day props: two moments with the figure
    // still differ only where the sleep letters rise (x from 124 − 15 on).
    const auto a = picture(1, [&](QPainter &p) { projectnap::paint(p, nap(ProjectKind::Finance, 10, true)); });
    const auto b = picture(1, [&](QPainter &p) { projectnap::paint(p, nap(ProjectKind::Finance, 11.7, true)); });
    int differ = 0, beside = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differ;
                if (x < (124 - 15 - 3) * 2)
                    ++beside;
            }
    EXPECT_GT(differ, 0);
    EXPECT_EQ(beside, 0);
}

TEST_F(ProjectPainters, NightcapsOnEveryNapButTheDesignAndHiringBoards)
{
    // The nightcap's white pompom stands near the frame's top-trailing corner
    // (140u, 0), above the body: look from 30u above the canvas down to the
    // body's top at 40 − 22 = 18u, right of x = 80u.
    for (ProjectKind kind : allProjectKinds) {
        QImage image(2 * 140, 2 * 110, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.scale(2, 2);
            p.translate(0, 30);
            projectnap::paint(p, nap(kind, 2.1, true));
        }
        int white = 0;
        for (int y = 0; y < 2 * 48; ++y)
            for (int x = 2 * 80; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() >= 200 && std::min({c.red(), c.green(), c.blue()}) >= 240)
                    ++white;
            }
        const bool capped = kind != ProjectKind::Design && kind != ProjectKind::Hiring;
        SCOPED_TRACE(projectkind::rawName(kind).toStdString());
        if (capped)
            EXPECT_GE(white, 10);
        else
            EXPECT_EQ(white, 0);
    }
}

} // namespace
