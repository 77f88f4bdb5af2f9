#pragma once

#include <QFuture>
#include <QPromise>

#include <qcorotask.h>

#include <atomic>
#include <deque>
#include <memory>

namespace dunmar::chatfiles {

// A fixed number of slots handed out in order of arrival. A released slot
// goes straight to the first waiter, so the count of holders never drops
// while someone waits. Main thread only.
class PrefetchSlots
{
public:
    explicit PrefetchSlots(int slots) : m_slots(slots) {}

    // Takes a slot, waiting for one when all are held. False when the caller
    // was cancelled by the time it had one: the slot is then passed on.
    QCoro::Task<bool> acquire(std::shared_ptr<std::atomic_bool> cancelled = {});
    void release();

    int running() const { return m_running; }
    int waiting() const { return int(m_waiters.size()); }

private:
    int m_slots;
    int m_running = 0;
    std::deque<std::shared_ptr<QPromise<void>>> m_waiters;
};

} // namespace dunmar::chatfiles
