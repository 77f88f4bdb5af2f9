// The profile cache and the avatars as the main thread sees them with
// 10 000 accounts asked at once and 1 000 avatars drawn.
#include "people/ProfileCache.h"
#include "people/UserAvatarModel.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace dunmar;

namespace {

QStringList mixedIds(int n)
{
    QStringList ids;
    ids.reserve(n);
    for (int i = 0; i < n; ++i)
        ids.append(i % 10 == 0 ? QString() : QStringLiteral("acc-%1").arg(i % (n / 2)));
    return ids;
}

// Ten thousand ids, a tenth empty and half of the rest repeated, into a
// fresh cache: the queueing a screen update costs.
void BM_ProfileCacheRequest(benchmark::State &state)
{
    const QStringList ids = mixedIds(10'000);
    for (auto _ : state) {
        ProfileCache cache;
        cache.request(ids);
        benchmark::DoNotOptimize(cache.scheduled());
    }
}
BENCHMARK(BM_ProfileCacheRequest)->Unit(benchmark::kMillisecond);

// The same ids asked again while they wait: every one is skipped.
void BM_ProfileCacheRequestAgain(benchmark::State &state)
{
    const QStringList ids = mixedIds(10'000);
    ProfileCache cache;
    cache.request(ids);
    for (auto _ : state)
        cache.request(ids);
}
BENCHMARK(BM_ProfileCacheRequestAgain)->Unit(benchmark::kMillisecond);

// One redraw of 1 000 avatars with badges: colour, letter, badge and label each.
void BM_ThousandAvatarsRedraw(benchmark::State &state)
{
    AvatarCycle cycle;
    ProfileCache cache;
    cycle.setCache(&cache);
    std::vector<std::unique_ptr<UserAvatarModel>> avatars;
    for (int i = 0; i < 1000; ++i) {
        auto a = std::make_unique<UserAvatarModel>();
        a->setCycle(&cycle);
        a->setShowsPresence(true);
        a->setName(QStringLiteral("Имя %1").arg(i));
        a->setAccount(QStringLiteral("acc-%1").arg(i));
        avatars.push_back(std::move(a));
    }
    for (auto _ : state) {
        for (const auto &a : avatars) {
            benchmark::DoNotOptimize(a->color());
            benchmark::DoNotOptimize(a->letter());
            benchmark::DoNotOptimize(a->badgeName());
            benchmark::DoNotOptimize(a->label());
        }
    }
    state.counters["timers"] = cycle.running() ? 1 : 0;
}
BENCHMARK(BM_ThousandAvatarsRedraw)->Unit(benchmark::kMillisecond);

} // namespace
