#include "kit/FrameBeat.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

namespace dunmar {

qint64 beat::untilBeat(qint64 nowMs, qint64 waitMs)
{
    const qint64 target = nowMs + std::max<qint64>(waitMs, 0);
    qint64 k = (target * perSecond + 500) / 1000; // the nearest beat
    while (at(k) <= nowMs)
        ++k;
    return at(k) - nowMs;
}

FrameBeat::FrameBeat(QObject *parent) : QObject(parent), m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        arm();
        Q_EMIT beat();
    });
}

void FrameBeat::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    running ? arm() : m_timer->stop();
    Q_EMIT runningChanged();
}

void FrameBeat::arm()
{
    m_timer->start(beat::untilBeat(Clock::instance().monotonicMs(), beat::periodMs));
}

} // namespace dunmar
