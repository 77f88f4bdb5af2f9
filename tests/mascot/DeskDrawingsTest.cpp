// The laptop, the brows, the typing dot and the bubble tail: their geometry
// from the figures' numbers and what they paint on offscreen pictures.
#include "mascot/DeskDrawings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace dunmar;

namespace {

// A picture of `size` points with the drawing's frame at `origin`, one pixel a point.
QImage picture(QSizeF size, QPointF origin, const std::function<void(QPainter &)> &draw)
{
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origin);
    draw(p);
    p.end();
    return image;
}

void expectNear(const QColor &got, const QColor &want, int tolerance, const std::string &what)
{
    EXPECT_NEAR(got.red(), want.red(), tolerance) << what;
    EXPECT_NEAR(got.green(), want.green(), tolerance) << what;
    EXPECT_NEAR(got.blue(), want.blue(), tolerance) << what;
    EXPECT_EQ(got.alpha(), 255) << what;
}

QImage laptop(bool closed, bool sleeping)
{
    return picture({120, 70}, {0, 0}, [&](QPainter &p) { Laptop::paintLaptop(p, 100, closed, sleeping, false); });
}

} // namespace

TEST(DeskDrawings, TheLaptopsMeasuresFollowItsWidth)
{
    EXPECT_EQ(Laptop::frameSize(100), QSizeF(120, 69));
    EXPECT_EQ(Laptop::frameSize(40), QSizeF(48, 24.8 + 3)); // the base never thinner than 3
    EXPECT_EQ(Laptop::lidRect(100), QRectF(10, 0, 100, 62));
    EXPECT_EQ(Laptop::baseRect(100), QRectF(0, 62, 120, 7));
    EXPECT_EQ(Laptop::glowDotRect(100), QRectF(56, 27, 8, 8));
    EXPECT_EQ(Laptop::moonRect(100), QRectF(50, 21, 20, 20));
    // Folded, the lid's top comes down to a tenth of its height above its bottom edge.
    const QTransform fold = Laptop::lidFold(100, true);
    EXPECT_NEAR(fold.map(QPointF(10, 0)).y(), 55.8, 1e-9);
    EXPECT_NEAR(fold.map(QPointF(110, 62)).y(), 62, 1e-9);
    EXPECT_NEAR(fold.map(QPointF(110, 62)).x(), 110, 1e-9);
    EXPECT_TRUE(Laptop::lidFold(100, false).isIdentity());
    struct Case { bool closed, sleeping; double dot; };
    for (const Case &c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 0}})
        EXPECT_EQ(Laptop::glowDotOpacity(c.closed, c.sleeping), c.dot) << c.closed << c.sleeping;
}

TEST(DeskDrawings, TheLaptopPaintsItsLidDotAndBase)
{
    const QImage open = laptop(false, false);
    EXPECT_EQ(open, laptop(false, false)) << "the same inputs give the same pixels";
    expectNear(open.pixelColor(60, 31), QColor(0xB5ABFC), 2, "the glow dot");
    // Halfway down the lid, half way between the awake gradient's ends.
    expectNear(open.pixelColor(30, 31), QColor(0x22, 0x24, 0x30), 3, "the awake lid");
    expectNear(open.pixelColor(60, 65), QColor(0x3A3D4A), 0, "the base");

    const QImage shut = laptop(true, false);
    EXPECT_EQ(shut.pixelColor(60, 31).alpha(), 0) << "the folded lid leaves its place empty";
    EXPECT_EQ(shut.pixelColor(30, 50).alpha(), 0);
    EXPECT_EQ(shut.pixelColor(60, 59).alpha(), 255) << "the folded lid sits on the base";

    // Closed and asleep: the sleeping gradient, squashed, and no dot.
    const QImage night = laptop(true, true);
    expectNear(night.pixelColor(30, 59), QColor(0x12, 0x13, 0x1C), 3, "the sleeping lid, folded");
    const QImage asleep = laptop(false, true);
    EXPECT_NE(asleep.pixelColor(60, 31), open.pixelColor(60, 31)) << "no glow dot while asleep";
    // The moon's crescent: its lit side at the left of the disc, the bite at the right.
    const QColor lit = asleep.pixelColor(53, 33), bitten = asleep.pixelColor(66, 26);
    EXPECT_GT(lit.blue() - lit.red(), 30) << "the moon's glow colour over the dark lid";
    EXPECT_LT(bitten.blue() - bitten.red(), 20);
}

TEST(DeskDrawings, TheBrowsFrownAndKeepTheirThickness)
{
    EXPECT_EQ(Brows::frameSize(100), QSizeF(39, 3.5));
    EXPECT_EQ(Brows::frameSize(40), QSizeF(15.6, 2)); // never thinner than 2
    EXPECT_EQ(Brows::leftBrow(100), QRectF(0, 0, 13, 3.5));
    EXPECT_EQ(Brows::rightBrow(100), QRectF(26, 0, 13, 3.5));

    const QPointF origin(10, 10);
    const QImage brows = picture({60, 24}, origin, [](QPainter &p) { Brows::paintBrows(p, 100, false); });
    auto at = [&](double x, double y) { return brows.pixelColor(int(std::floor(x + origin.x())), int(std::floor(y + origin.y()))); };
    expectNear(at(6.5, 1.75), QColor(0xEBA497), 1, "the left brow's middle");
    expectNear(at(32.5, 1.75), QColor(0xEBA497), 1, "the right brow's middle");
    EXPECT_EQ(at(19.5, 1.75).alpha(), 0) << "the gap between them";
    // Turned 22° about its middle, the left brow's inner end lies 2.06 points
    // lower and its outer end as much higher: (11.6, 3.8) and (1.4, -0.3).
    EXPECT_GT(at(10.0, 3.0).alpha(), 200) << "the inner end, low";
    EXPECT_EQ(at(11.2, -1.0).alpha(), 0);
    EXPECT_GT(at(28.0, 3.0).alpha(), 200) << "the right brow's inner end, low";
    EXPECT_EQ(at(37.8, 3.8).alpha(), 0) << "the right brow's outer end is high";
}

TEST(DeskDrawings, TypingDotsBobOneAfterAnother)
{
    struct Case { double t, delay, lift; };
    const Case cases[] = {
        {0, 0, 0.5}, {0.2, 0, 1}, {0.6, 0, 0}, {1.0, 0, 1},          // a period of 0.8 s
        {0.38, 0.18, 1}, {0.56, 0.36, 1}, {0.18, 0.18, 0.5},         // 0.18 s apart
    };
    for (const Case &c : cases)
        EXPECT_NEAR(TypingDot::lift(c.t, c.delay), c.lift, 1e-12) << c.t << " " << c.delay;
    EXPECT_EQ(TypingDot::centre(0), QPointF(2, 4.5));  // 1 point below the middle
    EXPECT_EQ(TypingDot::centre(1), QPointF(2, 1.5));  // 2 points above it

    auto dot = [](double t) { return picture({4, 9}, {0, 1}, [&](QPainter &p) { TypingDot::paintDot(p, t, 0, false); }); };
    EXPECT_EQ(dot(0.2), dot(0.2));
    // A loop's first frame and its last before it repeats hardly differ.
    const QImage first = dot(0), last = dot(0.8 - 0.001);
    int worst = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            worst = std::max(worst, std::abs(first.pixelColor(x, y).alpha() - last.pixelColor(x, y).alpha()));
    EXPECT_LE(worst, 8);
    EXPECT_NE(dot(0.2), dot(0.6)) << "the top and the bottom of the bob";
}

TEST(DeskDrawings, TheBubbleTailPointsLeft)
{
    const QPainterPath tail = BubbleTail::path(QRectF(0, 0, 8, 12));
    EXPECT_TRUE(tail.contains(QPointF(7, 6)));
    EXPECT_TRUE(tail.contains(QPointF(1, 6)));
    EXPECT_FALSE(tail.contains(QPointF(1, 1)));
    EXPECT_FALSE(tail.contains(QPointF(1, 11)));
    EXPECT_EQ(tail.boundingRect(), QRectF(0, 0, 8, 12));
}
