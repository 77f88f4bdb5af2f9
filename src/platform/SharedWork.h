#pragma once

#include <QThreadPool>

#include <atomic>
#include <memory>

namespace dunmar {

// Runs `work(k)` for every k in [0, tasks) on the calling thread and on up to
// `helpers` workers of `pool` (the global pool unless named), each task on whichever thread takes it
// first, and returns once every task is done. A worker that starts late finds
// nothing left and touches nothing of the caller's, so the caller never waits
// for a thread to be scheduled, only for tasks already under way.
template <class Work>
void shareWork(int tasks, int helpers, Work &&work, QThreadPool *pool = QThreadPool::globalInstance())
{
    struct State {
        std::atomic<int> next{0};
        std::atomic<int> done{0};
    };
    const auto state = std::make_shared<State>();
    const auto take = [tasks, &work](State &s) {
        for (int k; (k = s.next.fetch_add(1)) < tasks;) {
            work(k);
            if (s.done.fetch_add(1) + 1 == tasks)
                s.done.notify_all();
        }
    };
    for (int h = 0; h < helpers && h + 1 < tasks; ++h)
        pool->start([state, take] { take(*state); });
    take(*state);
    for (int d; (d = state->done.load()) < tasks;)
        state->done.wait(d);
}

} // namespace dunmar
