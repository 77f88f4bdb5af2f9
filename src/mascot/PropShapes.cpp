#include "mascot/PropShapes.h"

namespace dunmar {

QPainterPath CupBody::path(const QRectF &r)
{
    const qreal w = r.width();
    QPainterPath p(r.topLeft());
    p.lineTo(r.topRight());
    p.lineTo(r.right() - 0.16 * w, r.bottom());
    p.lineTo(r.left() + 0.16 * w, r.bottom());
    p.closeSubpath();
    return p;
}

QPainterPath CapShape::path(const QRectF &r)
{
    // The brim's far end and the curve's control lie at fractions of the
    // width from the left edge, so that the cap keeps to any rectangle.
    const qreal w = r.width();
    QPainterPath p(r.bottomLeft());
    p.quadTo(QPointF(r.left() + 0.2 * w, r.top()), r.topRight());
    p.quadTo(QPointF(r.left() + 0.85 * w, r.center().y()), QPointF(r.left() + 0.95 * w, r.bottom()));
    p.closeSubpath();
    return p;
}

QPainterPath BeanShape::path(const QRectF &r)
{
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    const auto at = [&](qreal fx, qreal fy) { return QPointF(x + fx * w, y + fy * h); };
    QPainterPath p(at(0.12, 0.3));
    p.cubicTo(at(0.2, -0.05), at(0.4, 0.05), at(0.5, 0.22));
    p.cubicTo(at(0.6, 0.05), at(0.82, -0.02), at(0.9, 0.28));
    p.cubicTo(QPointF(r.right() + 0.04 * w, y + 0.6 * h), QPointF(x + 0.8 * w, r.bottom()),
              QPointF(x + 0.5 * w, r.bottom()));
    p.cubicTo(QPointF(x + 0.2 * w, r.bottom()), QPointF(x - 0.04 * w, y + 0.6 * h), at(0.12, 0.3));
    return p;
}

} // namespace dunmar
