#include "platform/Timer.h"

#include <QPointer>

#include <qcorosignal.h>

namespace dunmar {

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer()
{
    stop();
}

void Timer::start(qint64 ms)
{
    m_interval = ms;
    start();
}

void Timer::start()
{
    stop();
    arm();
}

void Timer::arm()
{
    m_clock = &Clock::instance();
    QPointer<Timer> self(this);
    m_id = m_clock->schedule(m_interval, [self] {
        if (!self)
            return;
        self->m_id = 0;
        if (!self->m_singleShot)
            self->arm();
        Q_EMIT self->timeout();
    });
}

void Timer::stop()
{
    if (m_id != 0 && m_clock && Clock::alive(m_clock))
        m_clock->cancel(m_id);
    m_id = 0;
}

void Timer::singleShot(qint64 ms, QObject *context, std::function<void()> fn)
{
    QPointer<QObject> guard(context);
    Clock::instance().schedule(ms, [guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

QCoro::Task<> sleepFor(qint64 ms)
{
    Timer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(&timer, &Timer::timeout);
}

} // namespace dunmar
