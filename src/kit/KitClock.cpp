#include "kit/KitClock.h"

#include "kit/Formatters.h"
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

} // namespace dunmar
