#include "kit/SwipeRowState.h"

#include "kit/Haptics.h"
#include "platform/Timer.h"

#include <cmath>

namespace dunmar {

SwipeRowBus *SwipeRowBus::shared()
{
    static SwipeRowBus *bus = new SwipeRowBus; // lives for the process
    return bus;
}

SwipeRowState::SwipeRowState(QObject *parent)
    : QObject(parent)
{
    connect(SwipeRowBus::shared(), &SwipeRowBus::opened, this, &SwipeRowState::onOtherOpened);
}

void SwipeRowState::setCardRadius(double r)
{
    if (r == m_cardRadius)
        return;
    m_cardRadius = r;
    Q_EMIT geometryChanged();
}

void SwipeRowState::setWidth(double w)
{
    if (w == m_width || w <= 0)
        return;
    m_width = w;
    Q_EMIT geometryChanged();
}

void SwipeRowState::setConfirmDelete(bool c)
{
    if (c == m_confirmDelete)
        return;
    m_confirmDelete = c;
    Q_EMIT geometryChanged();
}

void SwipeRowState::setState(double offset, int open)
{
    m_offset = offset;
    m_open = open;
    Q_EMIT stateChanged();
}

double SwipeRowState::buttonWidthAt(int side, double offset) const
{
    const double revealed = side == Leading ? std::max(offset, 0.0) : std::max(-offset, 0.0);
    const double gap = card() ? 8 : 12;
    return std::max(0.0, revealed - gap);
}

bool SwipeRowState::highlightedAt(int side, double offset, bool armed) const
{
    return armed && (side == Leading ? offset > 0 : offset < 0);
}

void SwipeRowState::dragChanged(double dx)
{
    if (!m_dragging) {
        m_dragging = true;
        m_base = m_offset;
        Q_EMIT SwipeRowBus::shared()->opened(m_id);
    }
    const double x = dx + m_base;
    const double a = std::abs(x);
    const double ow = openWidth();
    m_offset = a <= ow ? x : std::copysign(ow + (a - ow) * 0.45, x);
    const bool shouldArm = a >= armThreshold();
    if (shouldArm != m_armed) {
        m_armed = shouldArm;
        if (shouldArm)
            Haptics::shared()->mediumImpact();
        else
            Haptics::shared()->lightImpact();
    }
    Q_EMIT stateChanged();
}

void SwipeRowState::dragEnded(double dx, double vx)
{
    m_dragging = false;
    const double x = dx + m_base;
    if (m_armed) {
        perform(x < 0 ? Trailing : Leading);
    } else {
        const bool fling = std::abs(vx) > 500 && ((x < 0 && vx < 0) || (x >= 0 && vx >= 0)) && std::abs(x) > 12;
        if (std::abs(x) > openWidth() / 2 || fling) {
            Q_EMIT settle();
            reveal(x < 0 ? Trailing : Leading);
        } else {
            close();
        }
    }
    m_armed = false;
    Q_EMIT stateChanged();
}

void SwipeRowState::reveal(int side)
{
    setState(side == Leading ? openWidth() : -openWidth(), side);
}

void SwipeRowState::close()
{
    Q_EMIT settle();
    setState(0, None);
}

void SwipeRowState::perform(int side)
{
    Haptics::shared()->lightImpact();
    if (side == Trailing && m_confirmDelete) {
        Q_EMIT settle();
        setState(-openWidth(), Trailing);
        m_confirming = true;
        Q_EMIT stateChanged();
    } else if (side == Trailing) {
        Q_EMIT deleteRequested();
        close();
    } else {
        close();
        Timer::singleShot(pinDelayMs, this, [this] { Q_EMIT pinRequested(); });
    }
}

void SwipeRowState::confirmationClosed()
{
    if (!m_confirming)
        return;
    m_confirming = false;
    close();
}

void SwipeRowState::onOtherOpened(const QUuid &other)
{
    if (other == m_id)
        return;
    if (m_open == None && m_offset == 0)
        return;
    if (m_dragging)
        return;
    close();
}

} // namespace dunmar
