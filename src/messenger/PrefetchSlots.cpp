#include "messenger/PrefetchSlots.h"

#include <qcorofuture.h>

namespace dunmar::chatfiles {

QCoro::Task<bool> PrefetchSlots::acquire(std::shared_ptr<std::atomic_bool> cancelled)
{
    if (m_running >= m_slots) {
        auto turn = std::make_shared<QPromise<void>>();
        turn->start();
        QFuture<void> handed = turn->future();
        m_waiters.push_back(turn);
        co_await handed; // resumed holding the slot of whoever released it
    } else {
        ++m_running;
    }
    if (cancelled && cancelled->load()) {
        release();
        co_return false;
    }
    co_return true;
}

void PrefetchSlots::release()
{
    if (!m_waiters.empty()) {
        const auto next = m_waiters.front();
        m_waiters.pop_front();
        next->finish();
        return;
    }
    if (m_running > 0)
        --m_running;
}

} // namespace dunmar::chatfiles
