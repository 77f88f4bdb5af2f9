#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

// The props beside a project board's mascot: bare outlines in the rectangle
// they are given (y down), and small composed pictures whose every length is
// a multiple of a unit u, laid out about the centre of their box.
namespace dunmar::projectshapes {

// The fractional part of x (a loop's phase).
double frac(double x);
// 0xRRGGBB at an opacity clamped to 0 … 1.
QColor hex(quint32 rgb, double alpha = 1);

QPainterPath squiggle(const QRectF &r);     // three humps, open
QPainterPath sparkle(const QRectF &r);      // four-pointed star, ends on its start
QPainterPath paintDab(const QRectF &r);     // uneven paint blot
QPainterPath heart(const QRectF &r);
QPainterPath envelopeFlap(const QRectF &r); // a V one point inside the top corners, open
QPainterPath hornShape(const QRectF &r);    // wide mouth left, narrow end right
QPainterPath pencilTip(const QRectF &r);    // a triangle pointing down

// One piece of a composed prop: an outline filled with a brush, or stroked.
struct Piece {
    QPainterPath path;
    QBrush fill = Qt::NoBrush;
    std::optional<QPen> stroke;
    QRectF box; // the piece's size and place, before any inset of its stroke
};

// The one drop shadow a composed prop casts beneath all its pieces.
struct Shadow {
    QColor color;
    double radius = 0;
    QPointF offset;
};

struct Composed {
    QSizeF box; // the layout box, centred on the origin
    std::vector<Piece> pieces; // back to front
    std::optional<Shadow> shadow;
};

Composed envelope(double u);
Composed beret(double u);
Composed brush(double u, const QColor &paint);
Composed megaphone(double u);
Composed coinFace(double u);
Composed coinSide(double u);
// The card's band and avatar take the user's mascot glow.
Composed badge(double u, const QColor &glow);
Composed pencil(double u);

// The union of the pieces' boxes: how far the prop reaches.
QRectF reach(const Composed &c);
// Draws the prop centred on the painter's origin, its shadow beneath.
void paint(QPainter &p, const Composed &c);

// A capsule: a rounded rectangle whose shorter side is fully round.
QPainterPath capsule(const QRectF &r);
QPainterPath roundedRect(const QRectF &r, double radius);
QPainterPath ellipse(const QRectF &r);
// The rectangle of a size centred on a point.
QRectF centred(QPointF c, QSizeF s);

} // namespace dunmar::projectshapes
