#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <cstdint>
#include <thread>
#include <type_traits>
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
        run(count, [](void *ctx, int i) { (*static_cast<std::remove_reference_t<F> *>(ctx))(i); }, &f);
    }

    // Time callers spent waiting, after their own share of a job, for the
    // other threads to finish theirs; and the jobs run. For measuring.
    std::uint64_t waitedNanoseconds() const { return m_waited.load(std::memory_order_relaxed); }
    std::uint64_t jobs() const { return m_jobs.load(std::memory_order_relaxed); }

    // Calls f(i) for every i in [0, count) like parallelFor, with the items
    // split into one contiguous stretch per thread: each thread works through
    // its own stretch in order (one stream of memory for the products), then
    // takes items from the far ends of the others' stretches, so a thread the
    // system holds up keeps at most one item from the rest.
    template <class F>
    void parallelStretches(int count, F &&f)
    {
        const int owners = std::min({count, m_active, kMaxStretches});
        if (owners <= 1 || m_workers.empty()) {
            for (int i = 0; i < count; ++i)
                f(i);
            return;
        }
        std::array<Stretch, kMaxStretches> stretches;
        shareOut(stretches.data(), owners, count);
        parallelFor(owners, [&](int o) { workThrough(stretches.data(), owners, o, f); });
    }

    static int physicalCores();
    static ThreadPool &shared();

    // A stretch of items [begin, end), packed as begin << 32 | end, on a cache
    // line of its own: its owner takes from the front, the others from the
    // back (shareOut, workThrough).
    struct alignas(64) Stretch
    {
        std::atomic<std::uint64_t> range{0};
    };
    // Items [0, count) split into `owners` contiguous stretches, in order.
    static void shareOut(Stretch *stretches, int owners, int count)
    {
        for (int o = 0; o < owners; ++o) {
            const std::uint64_t begin = std::uint64_t(count) * std::uint64_t(o) / std::uint64_t(owners);
            const std::uint64_t end = std::uint64_t(count) * std::uint64_t(o + 1) / std::uint64_t(owners);
            stretches[o].range.store(begin << 32 | end, std::memory_order_relaxed);
        }
    }
    // Owner `who`'s stretch from the front, then what is left of the others'
    // from their back: f(i) for each item taken.
    template <class F>
    static void workThrough(Stretch *stretches, int owners, int who, F &&f)
    {
        for (int i; (i = takeFront(stretches[who])) >= 0;)
            f(i);
        for (int k = 1; k < owners; ++k)
            for (int i; (i = takeBack(stretches[(who + k) % owners])) >= 0;)
                f(i);
    }

private:
    // The item taken, or -1 once the stretch is empty.
    static int takeFront(Stretch &stretch);
    static int takeBack(Stretch &stretch);
    static constexpr int kMaxStretches = 64;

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
    std::atomic<std::uint64_t> m_waited{0}, m_jobs{0};
    std::mutex m_turn;
    Fn m_fn = nullptr;
    void *m_ctx = nullptr;
};

} // namespace dunmar::nn
