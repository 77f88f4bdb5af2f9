#include "mascot/BeanPlush.h"

#include "mascot/PropShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dunmar {

BeanPlush::BeanPlush(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void BeanPlush::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

BeanPlush::Colours BeanPlush::colours()
{
    QColor cheeks(242, 155, 180);
    cheeks.setAlphaF(0.7f);
    return {QColor(155, 216, 107), QColor(94, 158, 58), QColor(63, 116, 37), QColor(44, 74, 26), cheeks};
}

QTransform BeanPlush::turn(qreal size)
{
    return turnAbout(QPointF(size / 2, size * heightRatio / 2), turnDegrees);
}

QRectF BeanPlush::paintBounds() const
{
    // The outline's line reaches half its width past the frame.
    return turn(m_size).mapRect(QRectF(QPointF(0, 0), frameSize()).adjusted(-0.5, -0.5, 0.5, 0.5));
}

void BeanPlush::paintPlush(QPainter &p, qreal s)
{
    if (!(s > 0))
        return;
    const Colours c = colours();
    const QRectF frame(0, 0, s, s * heightRatio);
    const QPointF centre = frame.center();
    p.save();
    p.setTransform(turn(s), true);

    const QPainterPath bean = BeanShape::path(frame);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, c.top);
    fill.setColorAt(1, c.bottom);
    p.fillPath(bean, fill);
    p.strokePath(bean, QPen(c.outline, 1));

    const auto capsule = [&](QPointF at, qreal w, qreal h, const QColor &colour) {
        QPainterPath path;
        path.addRoundedRect(QRectF(at.x() - w / 2, at.y() - h / 2, w, h), h / 2, h / 2);
        p.fillPath(path, colour);
    };
    // Eyes: a row of two slits 0.12 × size apart, moved right of and above the centre.
    const QPointF eyes = centre + QPointF(0.04 * s, -0.02 * s);
    const qreal eyeW = 0.1 * s, gap = 0.12 * s;
    capsule(eyes - QPointF((eyeW + gap) / 2, 0), eyeW, 0.03 * s, c.eyes);
    capsule(eyes + QPointF((eyeW + gap) / 2, 0), eyeW, 0.03 * s, c.eyes);
    capsule(centre + QPointF(-0.14 * s, 0.06 * s), 0.08 * s, 0.04 * s, c.cheeks);
    capsule(centre + QPointF(0.24 * s, 0.06 * s), 0.08 * s, 0.04 * s, c.cheeks);
    p.restore();
}

} // namespace dunmar
