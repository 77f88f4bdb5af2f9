#include "mascot/Nightcap.h"

#include "mascot/MascotLook.h"
#include "mascot/PropShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dunmar {

Nightcap::Nightcap(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void Nightcap::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

QRectF Nightcap::capRect(qreal n)
{
    return QRectF(0, 0, 0.34 * n, 0.3 * n);
}

QRectF Nightcap::pompomRect(qreal n)
{
    // At the top-trailing corner, moved 0.03 × size right and up.
    const QRectF cap = capRect(n);
    const double d = 0.08 * n;
    return QRectF(cap.right() - d + 0.03 * n, cap.top() - 0.03 * n, d, d);
}

QColor Nightcap::capBottom(const QColor &glow)
{
    return mixPerceptual(glow, Qt::black, 0.45);
}

QTransform Nightcap::turn(qreal n)
{
    return turnAbout(capRect(n).center(), turnDegrees);
}

QRectF Nightcap::paintBounds() const
{
    return turn(m_size).mapRect(capRect(m_size).united(pompomRect(m_size)));
}

void Nightcap::paintCap(QPainter &p, qreal n, const QColor &glow)
{
    if (!(n > 0))
        return;
    const QRectF cap = capRect(n);
    p.save();
    p.setTransform(turn(n), true);
    QLinearGradient fill(cap.topLeft(), cap.bottomLeft());
    fill.setColorAt(0, capTop(glow));
    fill.setColorAt(1, capBottom(glow));
    p.fillPath(CapShape::path(cap), fill);
    QColor pompom(Qt::white);
    pompom.setAlphaF(0.9f);
    p.setPen(Qt::NoPen);
    p.setBrush(pompom);
    p.drawEllipse(pompomRect(n));
    p.restore();
}

} // namespace dunmar
