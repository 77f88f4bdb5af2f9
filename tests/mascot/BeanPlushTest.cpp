#include "mascot/BeanPlush.h"
#include "mascot/PropShapes.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

TEST(BeanPlush, FramedWideAndLowTurnedCounterClockwiseAndTakesNoTouches)
{
    BeanPlush plush;
    plush.setSize(74);
    EXPECT_DOUBLE_EQ(plush.implicitWidth(), 74);
    EXPECT_DOUBLE_EQ(plush.implicitHeight(), 74 * 0.62);
    EXPECT_EQ(plush.acceptedMouseButtons(), Qt::NoButton);
    // Turned about the frame's centre (37, 22.94): the right end of the
    // middle line rises, its left end drops.
    const QTransform turn = BeanPlush::turn(74);
    EXPECT_LT(turn.map(QPointF(74, 22.94)).y(), 22.94 - 8);
    EXPECT_GT(turn.map(QPointF(0, 22.94)).y(), 22.94 + 8);
    EXPECT_NEAR(turn.map(QPointF(37, 22.94)).x(), 37, 1e-9);
}

TEST(BeanPlush, ShapeStartsAtItsNotchAndSitsOnTheBottom)
{
    const QRectF rect(10, 20, 100, 62);
    const QPainterPath bean = BeanShape::path(rect);
    // The first point: 0.12 of the width in, 0.3 of the height down.
    EXPECT_DOUBLE_EQ(bean.elementAt(0).x, 10 + 12);
    EXPECT_DOUBLE_EQ(bean.elementAt(0).y, 20 + 0.3 * 62);
    // The first curve ends at the middle of the top, 0.22 of the height down;
    // the second at (0.9, 0.28), the third at the middle of the bottom.
    EXPECT_DOUBLE_EQ(bean.elementAt(3).x, 60);
    EXPECT_DOUBLE_EQ(bean.elementAt(3).y, 20 + 0.22 * 62);
    EXPECT_DOUBLE_EQ(bean.elementAt(6).x, 100);
    EXPECT_DOUBLE_EQ(bean.elementAt(6).y, 20 + 0.28 * 62);
    EXPECT_DOUBLE_EQ(bean.elementAt(9).x, 60);
    EXPECT_DOUBLE_EQ(bean.elementAt(9).y, 82);
    // The third curve's first control lies 0.04 of the width past the right edge.
    EXPECT_DOUBLE_EQ(bean.elementAt(7).x, 114);
    // It ends where it began, four curves later, without closing.
    const QPainterPath::Element last = bean.elementAt(bean.elementCount() - 1);
    EXPECT_DOUBLE_EQ(last.x, 22);
    EXPECT_DOUBLE_EQ(last.y, 20 + 0.3 * 62);
    EXPECT_EQ(bean.elementCount(), 1 + 4 * 3);
    // The lowest point is the bottom edge at the middle.
    EXPECT_NEAR(bean.boundingRect().bottom(), 82, 0.01);
    EXPECT_TRUE(bean.contains(QPointF(60, 60)));
    EXPECT_FALSE(bean.contains(QPointF(12, 22)));
}

TEST(BeanPlush, PaintsTheTurnedBeanWithItsEyes)
{
    BeanPlush plush;
    plush.setSize(74);
    const QImage image = plush.snapshot(1);
    const QPointF origin = -plush.canvasRect().topLeft();
    const auto at = [&](QPointF p) {
        const QPointF q = p + origin;
        return image.pixelColor(int(std::floor(q.x())), int(std::floor(q.y())));
    };
    // A corner of the canvas lies outside the bean.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // The left eye: its centre 0.11 × 74 left of the pair's, which is 0.04 × 74
    // right of and 0.02 × 74 above the middle (37, 22.94): (31.86, 21.46),
    // turned 14° counter-clockwise about the middle: (31.65, 22.75).
    EXPECT_EQ(at(QPointF(31.65, 22.75)).rgb(), QColor(44, 74, 26).rgb());
    // Below the eyes, the body lies between the gradient's two greens.
    const QColor body = at(QPointF(37, 35));
    EXPECT_GT(body.green(), body.red());
    EXPECT_GT(body.green(), body.blue());
}

} // namespace
