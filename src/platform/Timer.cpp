#include "platform/Timer.h"

#include <QPointer>
#include <QTimer>

#include <memory>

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
    m_generation = Clock::generation();
    QPointer<Timer> self(this);
    auto id = std::make_shared<Clock::TimerId>(0);
    m_id = m_clock->schedule(m_interval, [self, id] {
        if (!self || self->m_id != *id)
            return;
        self->m_id = 0;
        if (!self->m_singleShot)
            self->arm();
        Q_EMIT self->timeout();
    });
    *id = m_id;
}

void Timer::stop()
{
    if (m_id != 0 && m_clock && m_generation == Clock::generation())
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

QCoro::Task<> nextTurn()
{
    // The event loop, not the clock, fires it. QTimer's own signal carries a
    // private argument that an awaited signal cannot bind.
    Timer turn;
    QTimer::singleShot(0, &turn, [&turn] { Q_EMIT turn.timeout(); });
    co_await qCoro(&turn, &Timer::timeout);
}

} // namespace dunmar
