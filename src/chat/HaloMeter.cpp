#include "chat/HaloMeter.h"

#include <algorithm>
#include <cmath>

namespace dunmar {

double HaloMeter::step(double dt, double level)
{
    dt = std::clamp(std::isfinite(dt) ? dt : 0.0, 0.0, longestFrame);
    const double target = std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 1.0);
    const double rate = m_value < target ? 16.0 : 5.0;
    const double next = m_value + (target - m_value) * (1 - std::exp(-rate * dt));
    if (next != m_value) {
        m_value = next;
        Q_EMIT valueChanged();
    }
    return m_value;
}

double HaloMeter::stepAt(double now, double level)
{
    const double dt = m_last == 0 ? firstFrame : now - m_last;
    m_last = now;
    return step(dt, level);
}

void HaloMeter::reset()
{
    m_last = 0;
    if (m_value != 0) {
        m_value = 0;
        Q_EMIT valueChanged();
    }
}

} // namespace dunmar
