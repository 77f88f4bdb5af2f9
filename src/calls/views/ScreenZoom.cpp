#include "calls/views/ScreenZoom.h"

#include <algorithm>
#include <cmath>

namespace dunmar::calls {

ScreenZoom::ScreenZoom(QObject *parent) : QObject(parent) {}

void ScreenZoom::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT sizeChanged();
    // A smaller container narrows the limits.
    set(m_scale, clamped(m_offset, m_scale));
    m_start = m_offset;
}

QPointF ScreenZoom::clamped(QPointF offset, double scale) const
{
    const double limitX = std::max(0.0, m_size.width() * (scale - 1) / 2);
    const double limitY = std::max(0.0, m_size.height() * (scale - 1) / 2);
    return {std::clamp(offset.x(), -limitX, limitX), std::clamp(offset.y(), -limitY, limitY)};
}

void ScreenZoom::set(double scale, QPointF offset)
{
    if (scale == m_scale && offset == m_offset)
        return;
    m_scale = scale;
    m_offset = offset;
    Q_EMIT changed();
}

void ScreenZoom::settle()
{
    m_base = m_scale;
    set(m_scale, clamped(m_offset, m_scale));
    m_start = m_offset;
}

void ScreenZoom::pinch(double magnification)
{
    if (!std::isfinite(magnification) || magnification <= 0)
        return;
    set(std::clamp(m_base * magnification, minScale, maxScale), m_offset);
}

void ScreenZoom::pinchEnded()
{
    settle();
}

void ScreenZoom::drag(double dx, double dy)
{
    if (!zoomed() || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    set(m_scale, clamped(m_start + QPointF(dx, dy), m_scale));
}

void ScreenZoom::dragEnded()
{
    m_start = m_offset;
}

void ScreenZoom::doubleClick()
{
    if (zoomed())
        set(minScale, {});
    else
        set(doubleClickScale, m_offset);
    settle();
}

void ScreenZoom::zoomBy(double steps)
{
    if (!std::isfinite(steps) || steps == 0)
        return;
    set(std::clamp(m_scale * std::pow(step, steps), minScale, maxScale), m_offset);
    settle();
}

void ScreenZoom::reset()
{
    set(minScale, {});
    settle();
}

} // namespace dunmar::calls
