#include "mascot/TeddyBear.h"

#include "mascot/MascotLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dunmar {

TeddyBear::TeddyBear(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void TeddyBear::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

TeddyBear::Colours TeddyBear::colours(const QColor &glow)
{
    Colours c;
    c.base = mixPerceptual(QColor(26, 23, 38), glow, 0.45);
    c.furTop = c.base;
    c.furBottom = mixPerceptual(c.base, Qt::black, 0.2);
    c.light = mixPerceptual(c.base, Qt::white, 0.3);
    c.dark = mixPerceptual(c.base, Qt::black, 0.55);
    return c;
}

QList<TeddyBear::Part> TeddyBear::parts(qreal x)
{
    const QPointF c(x / 2, x / 2);
    const auto at = [&](double dx, double dy, double w, double h) {
        return QRectF(c.x() + dx * x - w * x / 2, c.y() + dy * x - h * x / 2, w * x, h * x);
    };
    return {
        {true, at(0, 0.2, 0.62, 0.56), Fill::Fur},      // body
        {true, at(0, 0.24, 0.3, 0.3), Fill::Light},     // belly
        {true, at(-0.2, -0.27, 0.2, 0.2), Fill::Fur},   // left ear
        {true, at(0.2, -0.27, 0.2, 0.2), Fill::Fur},    // right ear
        {true, at(0, -0.1, 0.5, 0.5), Fill::Fur},       // head
        {true, at(0, -0.03, 0.22, 0.16), Fill::Light},  // muzzle
        {true, at(0, -0.06, 0.07, 0.07), Fill::Dark},   // nose
        {false, at(-0.1, -0.15, 0.08, 0.025), Fill::Dark}, // eyes
        {false, at(0.1, -0.15, 0.08, 0.025), Fill::Dark},
    };
}

QTransform TeddyBear::turn(qreal x)
{
    return turnAbout(QPointF(x / 2, x / 2), turnDegrees);
}

QRectF TeddyBear::paintBounds() const
{
    QRectF all;
    for (const Part &part : parts(m_size))
        all = all.united(part.rect);
    return turn(m_size).mapRect(all);
}

void TeddyBear::paintBear(QPainter &p, qreal x, const QColor &glow)
{
    if (!(x > 0))
        return;
    const Colours c = colours(glow);
    p.save();
    p.setTransform(turn(x), true);
    p.setPen(Qt::NoPen);
    for (const Part &part : parts(x)) {
        QPainterPath shape;
        if (part.round)
            shape.addEllipse(part.rect);
        else
            shape.addRoundedRect(part.rect, part.rect.height() / 2, part.rect.height() / 2);
        switch (part.fill) {
        case Fill::Fur: {
            QLinearGradient fur(part.rect.topLeft(), part.rect.bottomLeft());
            fur.setColorAt(0, c.furTop);
            fur.setColorAt(1, c.furBottom);
            p.fillPath(shape, fur);
            break;
        }
        case Fill::Light: p.fillPath(shape, c.light); break;
        case Fill::Dark: p.fillPath(shape, c.dark); break;
        }
    }
    p.restore();
}

} // namespace dunmar
