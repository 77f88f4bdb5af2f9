#include "mascot/Steam.h"

#include <QPainter>

#include <cmath>

namespace dunmar {

Steam::Steam(QQuickItem *parent) : MovingProp(intervalMs, parent)
{
    relayout();
}

Steam::Wisp Steam::wisp(int i, double t)
{
    const double v = t / cycle + 0.5 * i;
    Wisp w;
    w.p = v - std::floor(v);
    w.shift = QPointF(1.5 * std::sin(i + 6 * w.p), -6 * w.p);
    w.opacity = 0.5 * (1 - w.p);
    return w;
}

void Steam::paintSteam(QPainter &p, double t)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 2; ++i) {
        const Wisp w = wisp(i, t);
        QColor white(Qt::white);
        white.setAlphaF(float(std::clamp(w.opacity, 0.0, 1.0)));
        p.setBrush(white);
        p.drawRoundedRect(QRectF(QPointF(5 * i, 0) + w.shift, QSizeF(2, 6)), 1, 1);
    }
    p.restore();
}

} // namespace dunmar
