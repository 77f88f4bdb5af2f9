#include "nudges/NudgeMemory.h"

#include "nudges/MascotNudge.h"
#include "platform/SettingsSuite.h"

#include <cmath>

namespace dunmar {

namespace {

double secondsOf(const QDateTime &moment)
{
    return double(moment.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

double NudgeMemory::shownAt(const QString &id, const QDateTime &now) const
{
    const std::optional<double> stored = m_settings->numberValue(key(id));
    if (!stored || !std::isfinite(*stored) || *stored > secondsOf(now))
        return 0;
    return *stored;
}

bool NudgeMemory::accept(const MascotNudge &nudge, const QDateTime &now)
{
    const double seconds = secondsOf(now);
    const double coolDown = nudge.urgent ? urgentCoolDownSecs : coolDownSecs;
    if (!(seconds - shownAt(nudge.id, now) > coolDown))
        return false;
    prune(seconds);
    m_settings->setValue(key(nudge.id), seconds);
    return true;
}

void NudgeMemory::prune(double now)
{
    for (const QString &k : m_settings->keys()) {
        if (!k.startsWith(prefix))
            continue;
        const std::optional<double> at = m_settings->numberValue(k);
        if (!at || !std::isfinite(*at) || now - *at > keepSecs || *at > now)
            m_settings->remove(k);
    }
}

} // namespace dunmar
