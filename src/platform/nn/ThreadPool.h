#pragma once

#include <atomic>
#include <mutex>
#include <cstdint>
#include <thread>
#include <vector>

namespace dunmar::nn {

// One pool of workers for the whole runtime, sized to the physical cores.
// parallelFor hands out indices through one atomic counter: no locks in the
// hot loop. Idle workers spin briefly, then sleep on the generation word.
class ThreadPool
{
public:
    explicit ThreadPool(int threads = physicalCores());
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    int threads() const { return m_active; }
    // Restarts the pool with n threads (the caller's included).
    void setThreads(int n);

    // Calls f(i) for every i in [0, count), spread over the threads, and returns
    // when all calls are done. Callers on different threads take turns; f must
    // not call parallelFor itself.
    template <class F>
    void parallelFor(int count, F &&f)
    {
        if (count <= 0)
            return;
        if (m_workers.empty() || count == 1) {
            for (int i = 0; i < count; ++i)
                f(i);
            return;
        }
        run(count, [](void *ctx, int i) { (*static_cast<F *>(ctx))(i); }, &f);
    }

    static int physicalCores();
    static ThreadPool &shared();

private:
    using Fn = void (*)(void *, int);
    void run(int count, Fn fn, void *ctx);
    void work(std::uint32_t seen);
    void drain();
    void start(int threads);
    void stop();

    std::vector<std::thread> m_workers;
    int m_active = 1;
    std::atomic<std::uint32_t> m_generation{0};
    std::atomic<std::uint64_t> m_work{0};
    std::atomic<int> m_finished{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_turn;
    Fn m_fn = nullptr;
    void *m_ctx = nullptr;
};

} // namespace dunmar::nn
