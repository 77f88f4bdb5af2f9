#include "mascot/BeanPlush.h"

#include <QLinearGradient>
#include <QPainter>

namespace dunmar {

BeanPlush::BeanPlush(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setRotation(turnDegrees);
    setImplicitWidth(m_size);
    setImplicitHeight(m_size * heightRatio);
}

void BeanPlush::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitWidth(size);
    setImplicitHeight(size * heightRatio);
    update();
    Q_EMIT sizeChanged();
}

QPainterPath BeanPlush::shape(const QRectF &r)
{
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    const auto at = [&](qreal fx, qreal fy) { return QPointF(x + fx * w, y + fy * h); };
    QPainterPath path(at(0.12, 0.3));
    path.cubicTo(at(0.2, -0.05), at(0.4, 0.05), at(0.5, 0.22));
    path.cubicTo(at(0.6, 0.05), at(0.82, -0.02), at(0.9, 0.28));
    path.cubicTo(QPointF(r.right() + 0.04 * w, y + 0.6 * h), QPointF(x + 0.8 * w, r.bottom()),
                 QPointF(x + 0.5 * w, r.bottom()));
    path.cubicTo(QPointF(x + 0.2 * w, r.bottom()), QPointF(x - 0.04 * w, y + 0.6 * h), at(0.12, 0.3));
    return path;
}

void BeanPlush::paint(QPainter *painter)
{
    const qreal s = m_size;
    const QRectF frame(0, 0, s, s * heightRatio);
    const QPointF centre = frame.center();
    painter->setRenderHint(QPainter::Antialiasing);

    const QPainterPath bean = shape(frame);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, QColor(155, 216, 107));
    fill.setColorAt(1, QColor(94, 158, 58));
    painter->fillPath(bean, fill);
    painter->strokePath(bean, QPen(QColor(63, 116, 37), 1));

    const auto capsule = [&](QPointF c, qreal w, qreal h, const QColor &colour) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), h / 2, h / 2);
    };
    // Eyes: two slits 0.12 × size apart, the pair a little right of and above the centre.
    const QPointF eyes = centre + QPointF(0.04 * s, -0.02 * s);
    const qreal eyeW = 0.1 * s, gap = 0.12 * s;
    capsule(eyes - QPointF((eyeW + gap) / 2, 0), eyeW, 0.03 * s, QColor(44, 74, 26));
    capsule(eyes + QPointF((eyeW + gap) / 2, 0), eyeW, 0.03 * s, QColor(44, 74, 26));
    QColor cheek(242, 155, 180);
    cheek.setAlphaF(0.7);
    capsule(centre + QPointF(-0.14 * s, 0.06 * s), 0.08 * s, 0.04 * s, cheek);
    capsule(centre + QPointF(0.24 * s, 0.06 * s), 0.08 * s, 0.04 * s, cheek);
}

} // namespace dunmar
