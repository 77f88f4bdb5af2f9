#include "mascot/BeanPlush.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

TEST(BeanPlush, LaidOutWideAndLowAndTurnedCounterClockwise)
{
    BeanPlush plush;
    plush.setSize(74);
    EXPECT_DOUBLE_EQ(plush.implicitWidth(), 74);
    EXPECT_DOUBLE_EQ(plush.implicitHeight(), 74 * 0.62);
    EXPECT_DOUBLE_EQ(plush.rotation(), -14);
    EXPECT_EQ(plush.acceptedMouseButtons(), Qt::NoButton);
}

TEST(BeanPlush, ShapeStartsAtItsNotchAndSitsOnTheBottom)
{
    const QRectF rect(10, 20, 100, 62);
    const QPainterPath bean = BeanPlush::shape(rect);
    // The first point: 0.12 of the width in, 0.3 of the height down.
    EXPECT_DOUBLE_EQ(bean.elementAt(0).x, 10 + 12);
    EXPECT_DOUBLE_EQ(bean.elementAt(0).y, 20 + 0.3 * 62);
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

TEST(BeanPlush, PaintsTheBeanWithItsEyes)
{
    BeanPlush plush;
    plush.setSize(74);
    QImage image(74, 46, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    plush.paint(&painter);
    painter.end();
    // A corner lies outside the bean.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // The left eye: its centre 0.11 × 74 left of the pair's, which is 0.04 × 74
    // right of and 0.02 × 74 above the middle (37, 22.9): about (31.8, 21.5).
    EXPECT_EQ(QColor(image.pixel(31, 21)), QColor(44, 74, 26));
    // Below the eyes, the body lies between the gradient's two greens.
    const QColor body(image.pixel(37, 35));
    EXPECT_GT(body.green(), body.red());
    EXPECT_GT(body.green(), body.blue());
}

} // namespace
