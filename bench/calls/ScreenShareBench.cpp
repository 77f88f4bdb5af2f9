// Screen sharing of a 1920 × 1080 display (an Xvfb of the bench's own): the
// capture's and the conversion's share of one core, with a picture that
// changes at every frame and with a still one.
#include "calls/TestXDisplay.h"

#include "calls/rtc/RtcScreenCapture.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace dunmar::calls {
namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct CountingSource final : RtcVideoSource {
    std::atomic<int> frames{0};
    void pushFrame(const RtcVideoFrame &) override { ++frames; }
};

int benchSeconds()
{
    const int asked = qEnvironmentVariableIntValue("DUNMAR_SCREEN_BENCH_SECONDS");
    return asked > 0 ? asked : 10;
}

void shareDisplay(benchmark::State &state, bool changing)
{
    test::TestXDisplay x(1920, 1080);
    if (!x.display()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const Window w = x.window(0, 0, 1920, 1080, 0x336699, "Полный экран");
    auto sink = std::make_shared<CountingSource>();
    std::atomic<bool> running{false};
    auto capture = makeDesktopScreenCapture(sink, [&](bool started, const std::optional<QString> &) { running = started; });
    const auto sources = capture->sources();
    if (sources.empty() || sources[0].window) {
        state.SkipWithError("no screen offered");
        return;
    }
    for (auto _ : state) {
        capture->select(sources[0]);
        while (!running)
            std::this_thread::yield();
        const double cpu = processCpuSeconds();
        const int before = sink->frames;
        QElapsedTimer wall;
        wall.start();
        int seen = before;
        unsigned long colour = 0x336699;
        while (wall.elapsed() < benchSeconds() * 1000) {
            if (changing && sink->frames != seen) {
                seen = sink->frames;
                colour ^= 0x5A5A5A;
                x.paint(w, colour);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double share = (processCpuSeconds() - cpu) / seconds * 100;
        capture->stop();
        state.counters["cpu_percent"] = share;
        state.counters["frames_per_second"] = (sink->frames - before) / seconds;
    }
}

void BM_ShareChangingScreen(benchmark::State &state)
{
    shareDisplay(state, true);
}
BENCHMARK(BM_ShareChangingScreen)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_ShareStillScreen(benchmark::State &state)
{
    shareDisplay(state, false);
}
BENCHMARK(BM_ShareStillScreen)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace dunmar::calls
