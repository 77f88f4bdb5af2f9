#include "PanelShape.h"

#include <gtest/gtest.h>

using namespace dunmar::bridge;

TEST(PanelShape, TheUnionOfItsPartsWithTheirCornersRounded)
{
    // A bar 196×34 with a radius of 17 at (168, 512), a bubble 200×60 with a radius of 16 at
    // (164, 300), a square mascot box 150×120 at (191, 390).
    const QRegion shape = panelShape({{QRectF(168, 512, 196, 34), 17},
                                      {QRectF(164, 300, 200, 60), 16},
                                      {QRectF(191, 390, 150, 120), 0}});
    const struct {
        QPoint point;
        bool inside;
    } cases[] = {
        {{5, 5}, false},      // the window's see-through corner
        {{266, 529}, true},   // the bar's middle
        {{168, 529}, true},   // its left end at mid-height
        {{168, 512}, false},  // its corner, outside the circle
        {{172, 514}, false},  // still outside: the circle of radius 17 is 5 in at row 2
        {{185, 512}, true},   // on the top edge past the radius
        {{363, 545}, false},  // the opposite corner
        {{264, 330}, true},   // the bubble
        {{164, 300}, false},  // the bubble's corner
        {{191, 390}, true},   // the mascot box's square corner
        {{200, 370}, false},  // between the bubble and the mascot
        {{266, 511}, false},  // the row between the mascot and the bar
    };
    for (const auto &c : cases)
        EXPECT_EQ(shape.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST(PanelShape, NoPartsNoShapeAndEmptyPartsLeftOut)
{
    EXPECT_TRUE(panelShape({}).isEmpty());
    EXPECT_TRUE(panelShape({{QRectF(10, 10, 0, 40), 4}, {QRectF(10, 10, 40, -1), 0}}).isEmpty());
    // A radius larger than half the side is the half: a 20×20 part rounds to a disc.
    const QRegion disc = panelShape({{QRectF(0, 0, 20, 20), 50}});
    EXPECT_TRUE(disc.contains(QPoint(10, 10)));
    EXPECT_TRUE(disc.contains(QPoint(10, 0)));
    EXPECT_FALSE(disc.contains(QPoint(0, 0)));
    EXPECT_FALSE(disc.contains(QPoint(19, 19)));
}
