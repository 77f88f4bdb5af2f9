#include "mascot/DemoRun.h"

#include <QTimer>

#include <utility>

namespace dunmar {

DemoRun::DemoRun()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &Timer::timeout, [this] { wake(); });
}

DemoRun::~DemoRun() = default;

void DemoRun::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_timer.stop();
    wake();
}

DemoRun::Wait DemoRun::wait(qint64 ms)
{
    ++m_generation;
    m_done = false;
    if (!m_cancelled)
        m_timer.start(ms);
    return Wait{this};
}

DemoRun::Wait DemoRun::waitFor(QCoro::Task<> task)
{
    const quint64 generation = ++m_generation;
    m_done = false;
    m_timer.stop();
    if (!m_cancelled)
        watch(std::move(task), m_alive, this, generation);
    return Wait{this};
}

QCoro::Task<> DemoRun::watch(QCoro::Task<> task, std::weak_ptr<bool> alive, DemoRun *run, quint64 generation)
{
    co_await std::move(task);
    if (alive.expired() || run->m_generation != generation)
        co_return;
    if (run->m_waiting)
        run->wake();
    else
        run->m_done = true; // ended before anyone waited
}

void DemoRun::wake()
{
    const std::coroutine_handle<> waiting = std::exchange(m_waiting, {});
    if (!waiting)
        return;
    // The resumed demo may drop the last hold on this run, whose timer may be
    // the one firing: the run goes on a later turn.
    std::shared_ptr<DemoRun> keep = weak_from_this().lock();
    waiting.resume();
    if (keep && keep.use_count() == 1)
        QTimer::singleShot(0, [keep = std::move(keep)] {});
}

} // namespace dunmar
