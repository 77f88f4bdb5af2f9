#include "mascot/DeskDrawings.h"

#include "mascot/DeskMascotRules.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace dunmar {

namespace {

qreal baseHeight(qreal w)
{
    return std::max<qreal>(0.07 * w, 3);
}

QPainterPath capsule(const QRectF &r)
{
    QPainterPath path;
    const qreal radius = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace

// --- Laptop ---

QSizeF Laptop::frameSize(qreal w)
{
    return {1.2 * w, 0.62 * w + baseHeight(w)};
}

QRectF Laptop::lidRect(qreal w)
{
    return {0.1 * w, 0, w, 0.62 * w};
}

QRectF Laptop::baseRect(qreal w)
{
    return {0, 0.62 * w, 1.2 * w, baseHeight(w)};
}

QRectF Laptop::glowDotRect(qreal w)
{
    const QPointF c = lidRect(w).center();
    const qreal d = 0.08 * w;
    return {c.x() - d / 2, c.y() - d / 2, d, d};
}

QRectF Laptop::moonRect(qreal w)
{
    const QPointF c = lidRect(w).center();
    const qreal d = 0.2 * w;
    return {c.x() - d / 2, c.y() - d / 2, d, d};
}

QTransform Laptop::lidFold(qreal w, bool closed)
{
    if (!closed)
        return {};
    const QRectF lid = lidRect(w);
    const QPointF pivot(lid.center().x(), lid.bottom());
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * QTransform::fromScale(1, 0.1)
           * QTransform::fromTranslate(pivot.x(), pivot.y());
}

std::pair<QColor, QColor> Laptop::lidFill(bool sleeping)
{
    if (sleeping)
        return {QColor(0x161722), QColor(0x0E0F16)};
    return {QColor(0x2A2D3A), QColor(0x1A1C26)};
}

void Laptop::paintLaptop(QPainter &p, qreal w, bool closed, bool sleeping, bool strict)
{
    if (w <= 0)
        return;
    const desk::Colours c = desk::colours(strict);
    const QRectF lid = lidRect(w);
    p.save();
    p.setTransform(lidFold(w, closed), true);
    const auto [top, bottom] = lidFill(sleeping);
    QLinearGradient fill(lid.topLeft(), lid.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    const qreal r = 0.07 * w;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(lid, r, r);
    QPen border(c.lidBorder, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    border.setMiterLimit(10);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(lid.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    p.setPen(Qt::NoPen);
    if (glowDotOpacity(closed, sleeping) > 0) {
        const QRectF dot = glowDotRect(w);
        // The dot's glow: a soft halo of 4 points around it.
        QRadialGradient halo(dot.center(), dot.width() / 2 + 4);
        QColor shadow = c.lidGlowShadow;
        halo.setColorAt(0, shadow);
        shadow.setAlphaF(0);
        halo.setColorAt(1, shadow);
        p.setBrush(halo);
        p.drawEllipse(dot.center(), dot.width() / 2 + 4, dot.width() / 2 + 4);
        p.setBrush(c.lidGlow);
        p.drawEllipse(dot);
    }
    if (sleeping) {
        // A crescent: the moon's disc less a disc moved up and right.
        const QRectF m = moonRect(w);
        QPainterPath disc;
        disc.addEllipse(m.adjusted(m.width() * 0.08, m.height() * 0.08, -m.width() * 0.08, -m.height() * 0.08));
        QPainterPath bite;
        bite.addEllipse(m.translated(m.width() * 0.32, -m.height() * 0.22));
        QColor moon = c.lidGlow;
        moon.setAlphaF(0.55);
        p.setBrush(moon);
        p.drawPath(disc.subtracted(bite));
    }
    p.restore();
    p.setBrush(QColor(0x3A3D4A));
    p.drawPath(capsule(baseRect(w)));
}

Laptop::Laptop(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void Laptop::setLidWidth(qreal w)
{
    if (assignLength(m_width, w))
        Q_EMIT changed();
}

void Laptop::setClosed(bool closed)
{
    if (closed == m_closed)
        return;
    m_closed = closed;
    repaint();
    Q_EMIT changed();
}

void Laptop::setSleeping(bool sleeping)
{
    if (sleeping == m_sleeping)
        return;
    m_sleeping = sleeping;
    repaint();
    Q_EMIT changed();
}

QRectF Laptop::paintBounds() const
{
    return QRectF(QPointF(0, 0), frameSize(m_width)).adjusted(0, -4, 0, 0);
}

void Laptop::paintFigure(QPainter &p) const
{
    paintLaptop(p, m_width, m_closed, m_sleeping, desk::strictPalette());
}

// --- Brows ---

QSizeF Brows::frameSize(qreal size)
{
    return {0.39 * size, std::max<qreal>(0.035 * size, 2)};
}

QRectF Brows::leftBrow(qreal size)
{
    return {0, 0, 0.13 * size, frameSize(size).height()};
}

QRectF Brows::rightBrow(qreal size)
{
    return {0.26 * size, 0, 0.13 * size, frameSize(size).height()};
}

void Brows::paintBrows(QPainter &p, qreal size, bool strict)
{
    const QColor colour = desk::colours(strict).brows;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (const auto &[rect, degrees] : {std::pair{leftBrow(size), turnDegrees}, std::pair{rightBrow(size), -turnDegrees}}) {
        p.save();
        p.setTransform(turnAbout(rect.center(), degrees), true);
        p.drawPath(capsule(rect));
        p.restore();
    }
}

Brows::Brows(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void Brows::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

QRectF Brows::paintBounds() const
{
    const qreal rise = 0.065 * m_size * std::sin(turnDegrees * std::numbers::pi / 180) + 1;
    return QRectF(QPointF(0, 0), frameSize(m_size)).adjusted(0, -rise, 0, rise);
}

void Brows::paintFigure(QPainter &p) const
{
    paintBrows(p, m_size, desk::strictPalette());
}

// --- Typing dot ---

double TypingDot::lift(double t, double delay)
{
    return 0.5 + 0.5 * std::sin(std::numbers::pi * (t - delay) / 0.4);
}

QPointF TypingDot::centre(double lift)
{
    return {2, 3.5 + 1 - 3 * lift};
}

TypingDot::TypingDot(QQuickItem *parent) : MovingProp(intervalMs, parent)
{
    relayout();
}

void TypingDot::setDelay(double delay)
{
    if (delay == m_delay)
        return;
    m_delay = delay;
    repaint();
    Q_EMIT delayChanged();
}

void TypingDot::paintDot(QPainter &p, double t, double delay, bool strict)
{
    p.setPen(Qt::NoPen);
    p.setBrush(desk::colours(strict).dot);
    p.drawEllipse(centre(lift(t, delay)), 2, 2);
}

void TypingDot::paintFigure(QPainter &p) const
{
    paintDot(p, frameTime(), m_delay, desk::strictPalette());
}

// --- Bubble tail ---

QPainterPath BubbleTail::path(const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.topRight());
    path.lineTo(r.left(), r.center().y());
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}

BubbleTail::BubbleTail(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void BubbleTail::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    repaint();
    Q_EMIT colorChanged();
}

void BubbleTail::paintFigure(QPainter &p) const
{
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawPath(path(QRectF(QPointF(0, 0), size())));
}

} // namespace dunmar
