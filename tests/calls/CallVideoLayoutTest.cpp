// The call screen's geometry rules: fit or fill, the small tile's frame and
// the corner a dropped tile lands in.
#include "calls/views/CallVideoLayout.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

TEST(CallVideoLayout, VideoContentMode)
{
    using M = VideoContentMode;
    const struct {
        bool forced;
        double pw, ph, vw, vh;
        M mode;
    } cases[] = {
        {true, 0, 0, 0, 0, M::Fit},
        {true, 1280, 720, 500, 300, M::Fit},
        {false, 1280, 720, 300, 500, M::Fit},  // landscape picture, portrait view
        {false, 1280, 720, 500, 300, M::Fill}, // both landscape
        {false, 720, 1280, 300, 500, M::Fill}, // both portrait
        {false, 720, 1280, 500, 300, M::Fit},
        {false, 0, 720, 300, 500, M::Fill}, // no picture size yet
        {false, 1280, 720, 0, 0, M::Fill},  // no view size yet
        {false, 500, 500, 300, 500, M::Fill}, // a square is not landscape
        {false, 500, 500, 500, 300, M::Fit},
    };
    for (const auto &c : cases)
        EXPECT_EQ(videoContentMode(c.forced, c.pw, c.ph, c.vw, c.vh), c.mode)
            << c.forced << " " << c.pw << "x" << c.ph << " in " << c.vw << "x" << c.vh;
}

TEST(CallVideoLayout, PipRect)
{
    const double wide = 16.0 / 9;
    const struct {
        const char *what;
        PipFacts facts;
        QRectF rect;
    } cases[] = {
        {"landscape, base 200", {{1000, 700}, {}, wide, TopRight}, {784, 60, 200, 112.5}},
        {"portrait, base 200", {{1000, 700}, {}, 9.0 / 16, TopRight}, {871.5, 60, 112.5, 200}},
        {"a square counts as portrait", {{1000, 700}, {}, 1, TopRight}, {871.5, 60, 112.5, 200}},
        {"no aspect, narrow: base 170", {{600, 700}, {}, 0, TopLeft}, {16, 60, 170, 95.625}},
        {"a negative aspect is none", {{1000, 700}, {}, -2, TopLeft}, {16, 60, 200, 112.5}},
        {"wide: base 240", {{1400, 900}, {}, 0, TopRight}, {1144, 60, 240, 135}},
        {"sharing: room for the banner", {{1000, 700}, {}, wide, TopRight, true}, {784, 100, 200, 112.5}},
        {"video overlay", {{1000, 700}, {}, wide, TopRight, false, true}, {784, 126, 200, 112.5}},
        {"sharing and overlay", {{1000, 700}, {}, wide, TopLeft, true, true}, {16, 166, 200, 112.5}},
        {"bottom with the analysis card", {{1000, 700}, {}, wide, BottomLeft, false, false, true}, {16, 387.5, 200, 112.5}},
        {"bottom without it", {{1000, 700}, {}, wide, BottomRight}, {784, 455.5, 200, 112.5}},
        {"top sharing does not move a bottom tile", {{1000, 700}, {}, wide, BottomRight, true, true}, {784, 455.5, 200, 112.5}},
        {"insets, bottom right", {{1000, 700}, {10, 20, 40, 30}, wide, BottomRight, false, false, true}, {744, 357.5, 200, 112.5}},
        {"insets, top left", {{1000, 700}, {10, 20, 40, 30}, wide, TopLeft}, {26, 80, 200, 112.5}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pipRect(c.facts), c.rect) << c.what;
}

TEST(CallVideoLayout, DropTile)
{
    const QSizeF full(1000, 700);
    const struct {
        QPointF centre;
        int corner;
    } cases[] = {
        {{100, 100}, TopLeft},       {{900, 100}, TopRight},    {{100, 600}, BottomLeft},
        {{900, 600}, BottomRight},   {{500, 350}, BottomRight}, {{499.5, 349.5}, TopLeft},
        {{1500, -50}, TopRight},     {{-300, 2000}, BottomLeft},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropTile(c.centre, full), c.corner) << c.centre.x() << "," << c.centre.y();
}

} // namespace
} // namespace dunmar::calls
