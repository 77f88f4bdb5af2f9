#include "kit/PanTrack.h"

#include "kit/Gestures.h"
#include "platform/Clock.h"

#include <algorithm>

namespace dunmar {

void PanTrack::pressed(QPointF at, QVector2D pointerVelocity)
{
    m_pressedAt = at;
    m_samples.clear();
    m_lastAt = at;
    m_pointerVelocity = pointerVelocity;
    m_timed = false;
    moved(at, pointerVelocity);
}

void PanTrack::moved(QPointF at, QVector2D pointerVelocity)
{
    const qint64 now = Clock::instance().monotonicMs();
    m_samples.push_back({now, at});
    const auto recent = std::find_if(m_samples.begin(), m_samples.end(),
                                     [&](const Sample &s) { return now - s.ms <= windowMs; });
    m_samples.erase(m_samples.begin(), recent);

    // Qt renews the velocity on every move of a new time, and a move that went
    // somewhere always changes it; one it left as it was came at the same time.
    if (at != m_lastAt)
        m_timed = pointerVelocity.x() != m_pointerVelocity.x() || pointerVelocity.y() != m_pointerVelocity.y();
    m_lastAt = at;
    m_pointerVelocity = pointerVelocity;
}

bool PanTrack::begins() const
{
    if (m_samples.empty())
        return false;
    const Sample &last = m_samples.back();
    const QPointF went = last.at - m_pressedAt;
    const Sample &first = m_samples.front();
    // Moves of one instant have no velocity; the way they went decides.
    QPointF velocity;
    if (last.ms > first.ms)
        velocity = (last.at - first.at) * (1000.0 / double(last.ms - first.ms));
    return horizontalPanBegins(velocity.x(), velocity.y(), went.x(), went.y());
}

QVector2D PanTrack::releaseVelocity() const
{
    return m_timed ? m_pointerVelocity : QVector2D();
}

} // namespace dunmar
