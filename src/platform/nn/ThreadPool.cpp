#include "platform/nn/ThreadPool.h"

#include <algorithm>
#include <sched.h>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NN_PAUSE() _mm_pause()
#else
#define NN_PAUSE() std::this_thread::yield()
#endif

namespace dunmar::nn {

int ThreadPool::physicalCores()
{
    // Distinct (package, core) pairs of the processors this thread may run on
    // (taskset, a container's cpuset), all online ones when that is unknown.
    std::set<std::pair<std::string, std::string>> cores;
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const bool masked = sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0;
    for (unsigned cpu = 0; cpu < n; ++cpu) {
        if (masked && !CPU_ISSET(cpu, &allowed))
            continue;
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::ifstream core(base + "core_id"), package(base + "physical_package_id");
        std::string c, p;
        if (!(core >> c) || !(package >> p))
            return masked ? CPU_COUNT(&allowed) : int(n);
        cores.emplace(p, c);
    }
    return std::max(1, int(cores.size()));
}

ThreadPool &ThreadPool::shared()
{
    static ThreadPool pool;
    return pool;
}

ThreadPool::ThreadPool(int threads)
{
    start(threads);
}

ThreadPool::~ThreadPool()
{
    stop();
}

void ThreadPool::start(int threads)
{
    m_active = std::max(1, threads);
    m_stop.store(false);
    const std::uint32_t generation = m_generation.load();
    for (int i = 1; i < m_active; ++i)
        m_workers.emplace_back([this, generation] { work(generation); });
}

void ThreadPool::stop()
{
    m_stop.store(true);
    m_generation.fetch_add(1, std::memory_order_release);
    m_generation.notify_all();
    for (auto &t : m_workers)
        t.join();
    m_workers.clear();
}

void ThreadPool::setThreads(int n)
{
    std::lock_guard turn(m_turn);
    n = std::max(1, n);
    if (n == m_active)
        return;
    stop();
    start(n);
}

// m_work packs the job's generation (24 bits), its item count (20 bits) and
// the next item (20 bits), so that a worker that wakes late can only take
// items of the job that is running, never a stale index.
namespace {
constexpr std::uint64_t kField = (1u << 20) - 1;
}

void ThreadPool::drain()
{
    for (;;) {
        const std::uint64_t w = m_work.fetch_add(1, std::memory_order_acq_rel);
        const int index = int(w & kField);
        const int count = int((w >> 20) & kField);
        if (index >= count)
            return;
        m_fn(m_ctx, index);
        m_finished.fetch_add(1, std::memory_order_release);
    }
}

int ThreadPool::takeFront(Stretch &s)
{
    std::atomic<std::uint64_t> &stretch = s.range;
    std::uint64_t v = stretch.load(std::memory_order_acquire);
    for (;;) {
        const std::uint64_t begin = v >> 32, end = v & 0xffffffffu;
        if (begin >= end)
            return -1;
        if (stretch.compare_exchange_weak(v, (begin + 1) << 32 | end, std::memory_order_acq_rel))
            return int(begin);
    }
}

int ThreadPool::takeBack(Stretch &s)
{
    std::atomic<std::uint64_t> &stretch = s.range;
    std::uint64_t v = stretch.load(std::memory_order_acquire);
    for (;;) {
        const std::uint64_t begin = v >> 32, end = v & 0xffffffffu;
        if (begin >= end)
            return -1;
        if (stretch.compare_exchange_weak(v, begin << 32 | (end - 1), std::memory_order_acq_rel))
            return int(end - 1);
    }
}

void ThreadPool::run(int count, Fn fn, void *ctx)
{
    // Larger jobs are run as several; no caller comes near this.
    constexpr int kMax = int(kField) - 1024;
    if (count > kMax) {
        struct Offset { Fn fn; void *ctx; int base; };
        for (int base = 0; base < count; base += kMax) {
            Offset o{fn, ctx, base};
            run(std::min(kMax, count - base), [](void *c, int i) {
                auto *o = static_cast<Offset *>(c);
                o->fn(o->ctx, o->base + i);
            }, &o);
        }
        return;
    }
    std::lock_guard turn(m_turn);
    m_fn = fn;
    m_ctx = ctx;
    m_finished.store(0, std::memory_order_relaxed);
    const std::uint32_t generation = m_generation.load(std::memory_order_relaxed) + 1;
    m_work.store((std::uint64_t(generation & 0xffffff) << 40) | (std::uint64_t(count) << 20), std::memory_order_release);
    m_generation.store(generation, std::memory_order_release);
    m_generation.notify_all();
    drain();
    // Waiting for the last items: after a short spin, give the processor to a
    // worker that may be queued behind us on a busy machine.
    const auto waitStart = std::chrono::steady_clock::now();
    for (int spin = 0; m_finished.load(std::memory_order_acquire) < count; ++spin) {
        if (spin < 2000)
            NN_PAUSE();
        else
            std::this_thread::yield();
    }
    const auto waited = std::chrono::steady_clock::now() - waitStart;
    m_waited.fetch_add(std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count()), std::memory_order_relaxed);
    m_jobs.fetch_add(1, std::memory_order_relaxed);
}

void ThreadPool::work(std::uint32_t seen)
{
    for (;;) {
        std::uint32_t now = m_generation.load(std::memory_order_acquire);
        // A few thousand pauses cover the gaps between one step's jobs; a few
        // hundred yields more, then sleep: a worker that yields on through the
        // gaps between tokens takes the processor from everything else on a
        // busy machine.
        for (int spin = 0; now == seen && spin < 4300; ++spin) {
            if (spin < 4000)
                NN_PAUSE();
            else
                std::this_thread::yield();
            now = m_generation.load(std::memory_order_acquire);
        }
        if (now == seen) {
            m_generation.wait(seen, std::memory_order_acquire);
            continue;
        }
        seen = now;
        if (m_stop.load())
            return;
        drain();
    }
}

} // namespace dunmar::nn
