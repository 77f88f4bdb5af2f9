#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// The figures keep off the raster engine's costly paths (a translucent fill,
// an image drawn stretched or between pixels): they draw such layers opaque
// into a picture of their own that lies on the device's pixels, and copy it
// pixel for pixel at the layer's opacity. Layers that stay the same from frame
// to frame (the body, its glow) keep their picture.
namespace dunmar::layers {

// Where a layer lands on whole device pixels.
struct Place {
    QTransform local; // painter coordinates to the picture's pixels
    QRect pixels;     // the picture's device pixels
};
// The place of `bounds` (painter coordinates), with a pixel to spare for the
// edges; nothing when the painter turns or stretches it.
std::optional<Place> placeOnPixels(const QPainter &p, const QRectF &bounds);
// Copies `picture` (or its `part`) onto the device pixels from `at`, at the
// painter's opacity.
void copyToPixels(QPainter &p, QPoint at, const QImage &picture, const QRect &part = {});

// Draws `draw` (painter coordinates, inside `bounds`) through a picture of
// its own, copied at `opacity` times the painter's. False, having drawn
// nothing, where the painter turns or stretches the layer.
bool drawAligned(QPainter &p, const QRectF &bounds, double opacity, const std::function<void(QPainter &)> &draw);

// The same with the picture kept for `content` at this place, from the
// second time it is asked for there (a figure on the move keeps none).
bool drawKept(QPainter &p, const QString &content, const QRectF &bounds, const std::function<void(QPainter &)> &draw);
// A kept layer grown by `scale` about the painter's origin, line widths and
// all, at `opacity` times the painter's: the picture at the painter's own
// scale, drawn stretched. For layers that only grow from frame to frame.
bool drawKeptGrown(QPainter &p, const QString &content, const QRectF &bounds, double scale, double opacity,
                   const std::function<void(QPainter &)> &draw);
int keptCount();
void clearKept();

} // namespace dunmar::layers
