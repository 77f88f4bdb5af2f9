#include "mascot/ProjectPropShapes.h"

#include "mascot/MascotLook.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dunmar::projectshapes {

double frac(double x)
{
    return x - std::floor(x);
}

QColor hex(quint32 rgb, double alpha)
{
    QColor c = colorFromHex(rgb);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

namespace {

enum class Run { TopBottom, LeftRight, Diagonal };

QBrush gradient(const QRectF &r, Run run, const QColor &from, const QColor &to)
{
    QLinearGradient g;
    switch (run) {
    case Run::TopBottom: g = QLinearGradient(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())); break;
    case Run::LeftRight: g = QLinearGradient(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())); break;
    case Run::Diagonal: g = QLinearGradient(r.topLeft(), r.bottomRight()); break;
    }
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return QBrush(g);
}

Piece filled(QPainterPath path, const QRectF &box, QBrush fill)
{
    return Piece{std::move(path), std::move(fill), std::nullopt, box};
}

Piece stroked(QPainterPath path, const QRectF &box, const QColor &color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return Piece{std::move(path), Qt::NoBrush, pen, box};
}

// An ellipse stroked wholly inside its outline.
Piece innerRing(const QRectF &box, const QColor &color, double width)
{
    const QRectF inset = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    return stroked(ellipse(inset), box, color, width);
}

} // namespace

QRectF centred(QPointF c, QSizeF s)
{
    return QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
}

QPainterPath capsule(const QRectF &r)
{
    const double k = std::min(r.width(), r.height()) / 2;
    return roundedRect(r, k);
}

QPainterPath roundedRect(const QRectF &r, double radius)
{
    QPainterPath path;
    const double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    path.addRoundedRect(r, k, k);
    return path;
}

QPainterPath ellipse(const QRectF &r)
{
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

QPainterPath squiggle(const QRectF &r)
{
    QPainterPath path(QPointF(r.left(), r.center().y()));
    const double s = r.width() / 3;
    for (int k = 0; k < 3; ++k) {
        const double cy = k == 1 ? r.bottom() : r.top();
        path.quadTo(QPointF(r.left() + (k + 0.5) * s, cy), QPointF(r.left() + (k + 1) * s, r.center().y()));
    }
    return path;
}

QPainterPath sparkle(const QRectF &r)
{
    const QPointF c = r.center();
    QPainterPath path(QPointF(c.x(), r.top()));
    path.quadTo(c, QPointF(r.right(), c.y()));
    path.quadTo(c, QPointF(c.x(), r.bottom()));
    path.quadTo(c, QPointF(r.left(), c.y()));
    path.quadTo(c, QPointF(c.x(), r.top()));
    return path;
}

QPainterPath paintDab(const QRectF &r)
{
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    const double midY = r.center().y(), maxX = r.right(), maxY = r.bottom();
    QPainterPath path(QPointF(x + 0.05 * w, midY));
    path.cubicTo(QPointF(x, y + 0.1 * h), QPointF(x + 0.3 * w, y - 0.05 * h), QPointF(x + 0.6 * w, y));
    path.cubicTo(QPointF(x + 0.85 * w, y + 0.05 * h), QPointF(maxX, y + 0.25 * h), QPointF(maxX, midY + 0.1 * h));
    path.cubicTo(QPointF(maxX, maxY - 0.05 * h), QPointF(x + 0.7 * w, maxY + 0.05 * h), QPointF(x + 0.45 * w, maxY));
    path.cubicTo(QPointF(x + 0.2 * w, maxY - 0.05 * h), QPointF(x + 0.02 * w, maxY - 0.2 * h), QPointF(x + 0.05 * w, midY));
    path.closeSubpath();
    return path;
}

QPainterPath heart(const QRectF &r)
{
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    const double midX = r.center().x();
    QPainterPath path(QPointF(midX, r.bottom()));
    path.cubicTo(QPointF(x + 0.2 * w, y + 0.75 * h), QPointF(x, y + 0.55 * h), QPointF(x, y + 0.3 * h));
    // Each lobe the upper half of a circle of radius w/4, left to right over
    // the top; the path joins the arc's start with a short line.
    const double k = 0.25 * w;
    path.arcTo(QRectF(x + 0.25 * w - k, y + 0.28 * h - k, 2 * k, 2 * k), 180, -180);
    path.arcTo(QRectF(x + 0.75 * w - k, y + 0.28 * h - k, 2 * k, 2 * k), 180, -180);
    path.cubicTo(QPointF(r.right(), y + 0.55 * h), QPointF(x + 0.8 * w, y + 0.75 * h), QPointF(midX, r.bottom()));
    path.closeSubpath();
    return path;
}

QPainterPath envelopeFlap(const QRectF &r)
{
    QPainterPath path(QPointF(r.left() + 1, r.top() + 1));
    path.lineTo(QPointF(r.center().x(), r.center().y() + 0.08 * r.height()));
    path.lineTo(QPointF(r.right() - 1, r.top() + 1));
    return path;
}

QPainterPath hornShape(const QRectF &r)
{
    const double midY = r.center().y(), h = r.height();
    QPainterPath path(r.topLeft());
    path.lineTo(QPointF(r.right(), midY - 0.2 * h));
    path.lineTo(QPointF(r.right(), midY + 0.2 * h));
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath pencilTip(const QRectF &r)
{
    QPainterPath path(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(QPointF(r.center().x(), r.bottom()));
    path.closeSubpath();
    return path;
}

Composed envelope(double u)
{
    Composed c{QSizeF(24 * u, 16 * u), {}, Shadow{hex(0x000000, 0.35), 1.2 * u, QPointF(0, 0.8 * u)}};
    const QRectF body = centred({0, 0}, QSizeF(24 * u, 16 * u));
    c.pieces.push_back(filled(roundedRect(body, 2 * u), body, hex(0xEDE9FF)));
    c.pieces.push_back(stroked(envelopeFlap(body), body, hex(0xB9B3D6), std::max(u, 0.6)));
    const QRectF seal = centred({0, 0.5 * u}, QSizeF(5 * u, 4.5 * u));
    c.pieces.push_back(filled(heart(seal), seal, hex(0xF28FB0)));
    return c;
}

Composed beret(double u)
{
    const QColor base = hex(0xD9667F);
    Composed c{QSizeF(38 * u, 13 * u), {}, Shadow{hex(0x000000, 0.35), 1.5 * u, QPointF(0, u)}};
    const QRectF stalk = centred({0, -6.5 * u}, QSizeF(2.6 * u, 5 * u));
    c.pieces.push_back(filled(capsule(stalk), stalk, mixPerceptual(base, Qt::white, 0.25)));
    const QRectF body = centred({0, 0}, QSizeF(38 * u, 13 * u));
    c.pieces.push_back(filled(ellipse(body), body,
                              gradient(body, Run::TopBottom, mixPerceptual(base, Qt::white, 0.12),
                                       mixPerceptual(base, Qt::black, 0.3))));
    const QRectF shine = centred({-6 * u, -3 * u}, QSizeF(14 * u, 3 * u));
    c.pieces.push_back(filled(ellipse(shine), shine, hex(0xFFFFFF, 0.18)));
    return c;
}

Composed brush(double u, const QColor &paint)
{
    Composed c{QSizeF(6 * u, 34 * u), {}, Shadow{hex(0x000000, 0.3), u, QPointF(0, 0.5 * u)}};
    const QRectF tip = centred({0, -12.5 * u}, QSizeF(5.4 * u, 9 * u));
    c.pieces.push_back(filled(ellipse(tip), tip, paint));
    const QRectF shine = centred({0, -14.3 * u}, QSizeF(2 * u, 3 * u));
    c.pieces.push_back(filled(ellipse(shine), shine, mixPerceptual(paint, Qt::white, 0.3)));
    const QRectF ferrule = centred({0, -5.75 * u}, QSizeF(4.4 * u, 4.5 * u));
    QPainterPath rect;
    rect.addRect(ferrule);
    c.pieces.push_back(filled(rect, ferrule, gradient(ferrule, Run::LeftRight, hex(0xD8DBE6), hex(0x8D90A0))));
    const QRectF handle = centred({0, 6.75 * u}, QSizeF(3.6 * u, 20.5 * u));
    c.pieces.push_back(filled(capsule(handle), handle, gradient(handle, Run::LeftRight, hex(0xD9A06A), hex(0x9C6A3F))));
    return c;
}

Composed megaphone(double u)
{
    Composed c{QSizeF(26 * u, 22 * u), {}, Shadow{hex(0x000000, 0.3), 1.2 * u, QPointF(0, 0.8 * u)}};
    const QRectF handle = centred({5 * u, 6.5 * u}, QSizeF(3 * u, 7 * u));
    c.pieces.push_back(filled(capsule(handle), handle, hex(0x4A4660)));
    const QRectF horn = centred({0, 0}, QSizeF(22 * u, 18 * u));
    c.pieces.push_back(filled(hornShape(horn), horn, gradient(horn, Run::TopBottom, hex(0xFFD27A), hex(0xE0962E))));
    const QRectF bell = centred({-10 * u, 0}, QSizeF(4.4 * u, 18 * u));
    c.pieces.push_back(filled(ellipse(bell), bell, hex(0x9A5F14)));
    const QRectF shine = centred({u, -4 * u}, QSizeF(9 * u, 2.4 * u));
    c.pieces.push_back(filled(ellipse(shine), shine, hex(0xFFE7A8, 0.5)));
    const QRectF mouth = centred({11 * u, 0}, QSizeF(4 * u, 7 * u));
    c.pieces.push_back(filled(roundedRect(mouth, 1.2 * u), mouth, hex(0xEDE9FF)));
    return c;
}

Composed coinFace(double u)
{
    Composed c{QSizeF(14 * u, 14 * u), {}, Shadow{hex(0x000000, 0.3), u, QPointF(0, 0.6 * u)}};
    const QRectF face = centred({0, 0}, QSizeF(14 * u, 14 * u));
    c.pieces.push_back(filled(ellipse(face), face, gradient(face, Run::Diagonal, hex(0xFFE08A), hex(0xE0A43A))));
    c.pieces.push_back(innerRing(centred({0, 0}, QSizeF(10 * u, 10 * u)), hex(0xB37A1E), std::max(1.1 * u, 0.6)));
    const QRectF bar = centred({0, 0}, QSizeF(1.6 * u, 6 * u));
    c.pieces.push_back(filled(capsule(bar), bar, hex(0xB37A1E)));
    return c;
}

Composed coinSide(double u)
{
    Composed c{QSizeF(18 * u, 6.5 * u), {}, std::nullopt};
    const QRectF edge = centred({0, 1.8 * u}, QSizeF(18 * u, 6.5 * u));
    c.pieces.push_back(filled(ellipse(edge), edge, hex(0xB37A1E)));
    const QRectF top = centred({0, 0}, QSizeF(18 * u, 6.5 * u));
    c.pieces.push_back(filled(ellipse(top), top, gradient(top, Run::TopBottom, hex(0xFFE08A), hex(0xE7AE45))));
    c.pieces.push_back(innerRing(centred({0, 0}, QSizeF(12 * u, 3.8 * u)), hex(0xC98B2A), std::max(0.8 * u, 0.5)));
    return c;
}

Composed badge(double u, const QColor &glow)
{
    Composed c{QSizeF(22 * u, 17 * u), {}, Shadow{hex(0x000000, 0.35), 1.2 * u, QPointF(0, 0.8 * u)}};
    const QRectF card = centred({0, u}, QSizeF(22 * u, 15 * u));
    const QPointF o = card.topLeft();
    const QPainterPath back = roundedRect(card, 2.2 * u);
    c.pieces.push_back(filled(back, card, hex(0xEDE9FF)));
    const QRectF band(o, QSizeF(22 * u, 3.4 * u));
    c.pieces.push_back(filled(roundedRect(band, 2.2 * u).intersected(back), band, glow));
    const QRectF avatar = centred(o + QPointF(5.2 * u, 8.8 * u), QSizeF(6 * u, 6 * u));
    c.pieces.push_back(filled(ellipse(avatar), avatar, mixPerceptual(glow, Qt::black, 0.2)));
    const QRectF first(o + QPointF(10 * u, 6.6 * u), QSizeF(9 * u, 1.6 * u));
    c.pieces.push_back(filled(capsule(first), first, hex(0x4A4660)));
    const QRectF second(o + QPointF(10 * u, 9.6 * u), QSizeF(6 * u, 1.4 * u));
    c.pieces.push_back(filled(capsule(second), second, hex(0x9397AB)));
    const QRectF clip = centred({0, -7 * u}, QSizeF(6 * u, 3 * u));
    c.pieces.push_back(filled(capsule(clip), clip, hex(0x8D90A0)));
    return c;
}

Composed pencil(double u)
{
    Composed c{QSizeF(4 * u, 24 * u), {}, Shadow{hex(0x000000, 0.3), u, QPointF(0, 0.5 * u)}};
    const QRectF eraser = centred({0, -9.5 * u}, QSizeF(3.8 * u, 3 * u));
    c.pieces.push_back(filled(roundedRect(eraser, u), eraser, hex(0xF28FB0)));
    const QRectF ferrule = centred({0, -7.1 * u}, QSizeF(3.8 * u, 1.8 * u));
    QPainterPath f;
    f.addRect(ferrule);
    c.pieces.push_back(filled(f, ferrule, hex(0xB8BCCB)));
    const QRectF body = centred({0, 0.3 * u}, QSizeF(3.8 * u, 13 * u));
    QPainterPath b;
    b.addRect(body);
    c.pieces.push_back(filled(b, body, gradient(body, Run::LeftRight, hex(0xFFD27A), hex(0xE0962E))));
    const QRectF wood = centred({0, 8.9 * u}, QSizeF(3.8 * u, 4.2 * u));
    c.pieces.push_back(filled(pencilTip(wood), wood, hex(0xE9C79C)));
    const QRectF lead = centred({0, 10.2 * u}, QSizeF(1.4 * u, 1.6 * u));
    c.pieces.push_back(filled(pencilTip(lead), lead, hex(0x3A3646)));
    return c;
}

QRectF reach(const Composed &c)
{
    QRectF r;
    for (const Piece &piece : c.pieces)
        r = r.isNull() ? piece.box : r.united(piece.box);
    return r;
}

void paint(QPainter &p, const Composed &c)
{
    p.save();
    p.setPen(Qt::NoPen);
    if (c.shadow && c.shadow->color.alphaF() > 0) {
        // A soft shadow on the cheap: the silhouette filled twice, the second
        // time spread by the blur radius at a lower opacity.
        QPainterPath silhouette;
        silhouette.setFillRule(Qt::WindingFill);
        for (const Piece &piece : c.pieces) {
            if (piece.stroke)
                silhouette.addRect(piece.box);
            else
                silhouette.addPath(piece.path);
        }
        QColor shade = c.shadow->color;
        const double alpha = shade.alphaF();
        const QRectF box = silhouette.boundingRect();
        const double r = c.shadow->radius;
        if (box.width() > 0 && box.height() > 0) {
            p.save();
            p.translate(box.center() + c.shadow->offset);
            p.scale((box.width() + r) / box.width(), (box.height() + r) / box.height());
            p.translate(-box.center());
            shade.setAlphaF(float(alpha * 0.35));
            p.fillPath(silhouette, shade);
            p.restore();
        }
        shade.setAlphaF(float(alpha * 0.6));
        p.fillPath(silhouette.translated(c.shadow->offset), shade);
    }
    for (const Piece &piece : c.pieces) {
        if (piece.stroke) {
            p.setPen(*piece.stroke);
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(piece.fill);
        }
        p.drawPath(piece.path);
    }
    p.restore();
}

} // namespace dunmar::projectshapes
