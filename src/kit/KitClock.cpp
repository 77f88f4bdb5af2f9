#include "kit/KitClock.h"

#include "kit/Formatters.h"
#include "kit/VoiceMark.h"
#include "platform/Clock.h"

namespace dunmar {

QDateTime KitClock::now() const
{
    return Clock::instance().now();
}

double KitClock::secondsSince(const QDateTime &start) const
{
    return start.msecsTo(now()) / 1000.0;
}

double KitClock::referenceSeconds() const
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.msecsTo(now()) / 1000.0;
}

QString KitClock::clockText(const QDateTime &start, bool paused, double pausedElapsed) const
{
    return durationText(paused ? pausedElapsed : secondsSince(start));
}

double KitClock::waveLevel(bool active, double meterLevel) const
{
    return dunmar::waveLevel(active, meterLevel);
}

double KitClock::waveBar(int i, int bars, double level, double t) const
{
    return waveBarFraction(i, bars, level, t);
}

} // namespace dunmar
