#include "kit/MomentWatch.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

namespace dunmar {

MomentWatch::MomentWatch(QObject *parent) : QObject(parent), m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        arm(); // the next one, before the list is drawn again
        Q_EMIT reached();
    });
}

QDateTime MomentWatch::nextWake(const QList<QDateTime> &moments, const QDateTime &now, const QTimeZone &zone)
{
    QDateTime wake = now.toTimeZone(zone).date().addDays(1).startOfDay(zone);
    for (const QDateTime &m : moments)
        if (m.isValid() && m > now && m < wake)
            wake = m;
    return wake;
}

void MomentWatch::watch(const QList<QDateTime> &moments)
{
    m_moments = moments;
    arm();
}

void MomentWatch::arm()
{
    const Clock &clock = Clock::instance();
    const QDateTime now = clock.now();
    const QDateTime wake = nextWake(m_moments, now, clock.timeZone());
    if (wake == m_wake && m_timer->isActive())
        return;
    m_wake = wake;
    m_timer->start(std::max<qint64>(1, now.msecsTo(wake)));
}

} // namespace dunmar
