#include "kit/PanStart.h"

#include "kit/Gestures.h"
#include "platform/Clock.h"

#include <algorithm>

namespace dunmar {

void PanStart::pressed(QPointF at)
{
    m_pressedAt = at;
    m_samples.clear();
    moved(at);
}

void PanStart::moved(QPointF at)
{
    const qint64 now = Clock::instance().monotonicMs();
    m_samples.push_back({now, at});
    const auto recent = std::find_if(m_samples.begin(), m_samples.end(),
                                     [&](const Sample &s) { return now - s.ms <= windowMs; });
    m_samples.erase(m_samples.begin(), recent);
}

bool PanStart::begins() const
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

} // namespace dunmar
