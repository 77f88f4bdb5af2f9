#pragma once

#include "mascot/MascotLook.h"
#include "mascot/PetPath.h"

#include <QImage>
#include <QSizeF>
#include <QVariantList>

namespace dunmar::body {

// Width × height of a body in design units (100 × 80 units is the figure).
QSizeF bodySize(PetConfig::Form form);
// How far the face sits below the body's centre, in units.
double faceDrop(PetConfig::Form form);

// The outline of a body laid into `rect`; s is the unit in points, which sets
// the corner radii of the rectangular forms.
PetPath shape(PetConfig::Form form, const QRectF &rect, double s);

// The blurred glow behind a body of `size` points: (W + 60) × (H + 60) units at
// two pixels a point, cached per form, colour and whole-point size.
QImage glowImage(PetConfig::Form form, const QColor &color, double size);
int glowCacheCount();

// The glow of an alpha-only coverage mask: blurred by radiusPixels and tinted
// with `tint`, premultiplied. Cached per mask, radius and tint, since a figure
// at rest draws the same masks frame after frame.
QImage maskGlow(const QImage &coverage, double radiusPixels, QRgb tint);
int maskGlowCacheCount();
// Empties the caches of both kinds of glow.
void clearGlowCache();

// The outline for the desktop helper panel: one number array per element
// ([0,x,y] move, [1,x,y] line, [2,x,y,cx,cy] quadratic, [3,x,y,c1x,c1y,c2x,c2y]
// cubic, [4] close), scaled to 0 … 1 on both axes.
struct PanelOutline {
    QVariantList path;
    double aspect = 1;
    double eyeY = 0;
};
PanelOutline panelOutline(PetConfig::Form form);

// A blur in place (three box passes ≈ Gaussian) of a premultiplied ARGB or an
// alpha-only image.
void blurImage(QImage &image, double radiusPixels);

} // namespace dunmar::body
