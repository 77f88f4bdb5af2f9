// The shared screen's zoom and pan: the scale in 1…5, the pan within the
// limits of the scale, the wheel, keys and double click.
#include "calls/views/ScreenZoom.h"

#include <QtNumeric>

#include <functional>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

TEST(ScreenZoom, Table)
{
    using Steps = std::function<void(ScreenZoom &)>;
    const struct {
        const char *what;
        Steps steps;
        double scale, x, y;
    } cases[] = {
        {"a pinch past 5 stops at 5", [](ScreenZoom &z) { z.pinch(6); }, 5, 0, 0},
        {"a pinch below 1 stops at 1", [](ScreenZoom &z) { z.pinch(0.5); }, 1, 0, 0},
        {"no pan at scale 1", [](ScreenZoom &z) { z.drag(100, 50); z.dragEnded(); }, 1, 0, 0},
        {"a double click at 1 zooms to 2.5", [](ScreenZoom &z) { z.doubleClick(); }, 2.5, 0, 0},
        {"a second double click returns to 1", [](ScreenZoom &z) { z.doubleClick(); z.drag(300, 0); z.doubleClick(); }, 1, 0, 0},
        {"a pan stops at the edge on one axis",
         [](ScreenZoom &z) { z.pinch(3); z.pinchEnded(); z.drag(2000, 100); }, 3, 1000, 100},
        {"drags add up", [](ScreenZoom &z) { z.pinch(3); z.pinchEnded(); z.drag(100, 0); z.dragEnded(); z.drag(50, -20); },
         3, 150, -20},
        {"a pinch in pulls the pan back within the new limits",
         [](ScreenZoom &z) {
             z.pinch(3); z.pinchEnded(); z.drag(2000, 100); z.dragEnded();
             z.pinch(0.5); z.pinchEnded();
         },
         1.5, 250, 100},
        {"the next pinch starts from the last", [](ScreenZoom &z) { z.pinch(2); z.pinchEnded(); z.pinch(1.5); }, 3, 0, 0},
        {"a pinch continues from a double click", [](ScreenZoom &z) { z.doubleClick(); z.pinch(2); }, 5, 0, 0},
        {"one wheel notch", [](ScreenZoom &z) { z.zoomBy(1); }, 1.25, 0, 0},
        {"three notches", [](ScreenZoom &z) { z.zoomBy(1); z.zoomBy(2); }, 1.953125, 0, 0},
        {"out at 1 stays 1", [](ScreenZoom &z) { z.zoomBy(-1); }, 1, 0, 0},
        {"eight notches stop at 5", [](ScreenZoom &z) { z.zoomBy(8); }, 5, 0, 0},
        {"zooming out pulls the pan in",
         [](ScreenZoom &z) { z.pinch(3); z.pinchEnded(); z.drag(2000, 100); z.dragEnded(); z.zoomBy(-1); }, 2.4, 700, 100},
        {"reset", [](ScreenZoom &z) { z.pinch(3); z.pinchEnded(); z.drag(300, 200); z.reset(); }, 1, 0, 0},
        {"a double click while zoomed and panned centres",
         [](ScreenZoom &z) { z.pinch(5); z.pinchEnded(); z.drag(-900, 400); z.dragEnded(); z.doubleClick(); }, 1, 0, 0},
        {"nonsense magnifications are ignored", [](ScreenZoom &z) { z.pinch(0); z.pinch(-2); z.pinch(qQNaN()); }, 1, 0, 0},
    };
    for (const auto &c : cases) {
        ScreenZoom zoom;
        zoom.setSize({1000, 600});
        c.steps(zoom);
        EXPECT_DOUBLE_EQ(zoom.scale(), c.scale) << c.what;
        EXPECT_DOUBLE_EQ(zoom.offsetX(), c.x) << c.what;
        EXPECT_DOUBLE_EQ(zoom.offsetY(), c.y) << c.what;
    }
}

TEST(ScreenZoom, ASmallerContainerNarrowsThePan)
{
    ScreenZoom zoom;
    zoom.setSize({1000, 600});
    zoom.pinch(3);
    zoom.pinchEnded();
    zoom.drag(900, -500);
    zoom.dragEnded();
    // 500 × 300 at scale 3: limits 500 and 300.
    zoom.setSize({500, 300});
    EXPECT_DOUBLE_EQ(zoom.offsetX(), 500);
    EXPECT_DOUBLE_EQ(zoom.offsetY(), -300);
}

} // namespace
} // namespace dunmar::calls
