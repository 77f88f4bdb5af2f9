#include "calls/views/CallVideoLayout.h"

#include <algorithm>

namespace dunmar::calls {

VideoContentMode videoContentMode(bool forced, double pictureWidth, double pictureHeight, double viewWidth,
                                  double viewHeight)
{
    if (forced)
        return VideoContentMode::Fit;
    const bool known = pictureWidth > 0 && pictureHeight > 0 && viewWidth > 0 && viewHeight > 0;
    if (known && (pictureWidth > pictureHeight) != (viewWidth > viewHeight))
        return VideoContentMode::Fit;
    return VideoContentMode::Fill;
}

QRectF pipRect(const PipFacts &facts)
{
    const double base = std::clamp(facts.full.width() * 0.2, 170.0, 240.0);
    const bool portrait = facts.aspect > 0 && facts.aspect <= 1;
    const double width = portrait ? base * 9 / 16 : base;
    const double height = portrait ? base : base * 9 / 16;
    double y = 0;
    if (facts.corner & BottomLeft) {
        y = facts.full.height() - facts.insets.bottom() - (facts.analysisCard ? 200 : 132) - height;
    } else {
        y = facts.insets.top() + (facts.sharingScreen ? 100 : 60) + (facts.videoFills ? 66 : 0);
    }
    const double x = facts.corner & TopRight ? facts.full.width() - facts.insets.right() - 16 - width
                                             : facts.insets.left() + 16;
    return {x, y, width, height};
}

int dropTile(QPointF centre, QSizeF full)
{
    return (centre.y() >= full.height() / 2 ? BottomLeft : TopLeft) | (centre.x() >= full.width() / 2 ? TopRight : TopLeft);
}

} // namespace dunmar::calls
