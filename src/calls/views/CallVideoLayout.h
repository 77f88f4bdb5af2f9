#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace dunmar::calls {

// How a video view shows its picture: whole (fit) or filling the view and cut (fill).
enum class VideoContentMode { Fit, Fill };

// Fit when forced, or when the picture and the view are both known and one
// is landscape while the other is not; fill otherwise.
VideoContentMode videoContentMode(bool forced, double pictureWidth, double pictureHeight, double viewWidth,
                                  double viewHeight);

// The corner of the picture-in-picture tile: bit 0 the right side, bit 1 the bottom.
enum PipCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// What the tile's place depends on.
struct PipFacts {
    QSizeF full;        // the whole screen
    QMarginsF insets;   // left, top, right, bottom
    double aspect = 0;  // the tile's picture, width ÷ height; 0 or less: none known
    int corner = TopRight;
    bool sharingScreen = false; // room for the sharing banner at the top
    bool videoFills = false;    // room for the overlay text at the top
    bool analysisCard = false;  // room for the analysis card at the bottom
};

// The tile's frame in the screen's coordinates.
QRectF pipRect(const PipFacts &facts);

// The corner a tile dropped with this (predicted) centre lands in.
int dropTile(QPointF centre, QSizeF full);

} // namespace dunmar::calls
