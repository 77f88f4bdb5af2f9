// Two real engines in one process, each with the library's factory over its
// own call audio device on a tone, on loopback, signalled through an
// in-process wire: how long a ring takes to become a connected call, how long
// a sound takes from one engine's source to the other's playout, and what
// share of one core a call takes.
#include "BenchCallWire.h"
#include "calls/CallEngineFixture.h"
#include "calls/TappedFactory.h"
#include "calls/ToneShare.h"

#include "meetings/SoundServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>

namespace dunmar::calls {
namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// alice (440 Hz) and bob (660 Hz); bob's playout is watched frame by frame.
struct Pair : bench::BenchCallWire {
    CallAudio audioA{CallAudio::Source::tone(440)};
    CallAudio audioB{CallAudio::Source::tone(660)};
    std::atomic<qint64> lastLoudNs{0}; // the last loud 10 ms frame bob played

    explicit Pair(QString id)
    {
        call = std::move(id);
        audioB.setPlayoutTap([this](const qint16 *s, int n) {
            if (dunmar::test::rms(std::vector<qint16>(s, s + n)) > 1000)
                lastLoudNs = steadyNs();
        });
        a = std::make_unique<CallManager>(env("alice", "dev-a", audioA), test::TappedFactory::maker(audioA));
        b = std::make_unique<CallManager>(env("bob", "dev-b", audioB), test::TappedFactory::maker(audioB));
    }
    ~Pair()
    {
        a.reset();
        b.reset();
        audioB.setPlayoutTap({});
    }

    bool connect()
    {
        QObject::connect(b.get(), &CallManager::phaseChanged, b.get(), [this] {
            if (b->phase().kind == CallPhase::Kind::Incoming)
                b->accept();
        });
        a->start(QStringLiteral("room-1"), QStringLiteral("Боб"), false, 2);
        return dunmar::test::waitFor([this] { return a->phase().kind == CallPhase::Kind::Active
                                             && b->phase().kind == CallPhase::Kind::Active; },
                             10000);
    }
    void end()
    {
        a->hangUp();
        dunmar::test::waitFor([this] { return b->phase().kind == CallPhase::Kind::Ended; }, 5000);
        dunmar::test::waitFor([] { return false; }, 100); // closed peers go
    }
};

bool soundServer(benchmark::State &state)
{
    if (dunmar::test::SoundServer::shared().isRunning())
        return true;
    state.SkipWithError("no sound server");
    return false;
}

// From placing the call to both ends connected; the callee answers as the ring arrives.
void BM_RingToConnected(benchmark::State &state)
{
    if (!soundServer(state))
        return;
    int n = 0;
    for (auto _ : state) {
        Pair pair(QStringLiteral("c%1").arg(++n));
        QElapsedTimer t;
        t.start();
        if (!pair.connect()) {
            state.SkipWithError("the call did not connect");
            return;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        pair.end();
    }
}
BENCHMARK(BM_RingToConnected)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Alice's tone is released from mute; the time until bob plays it. The tone
// source stands for the microphone and the tap for the output, so this is
// both engines and the network between them.
void BM_MouthToEar(benchmark::State &state)
{
    if (!soundServer(state))
        return;
    Pair pair(QStringLiteral("m1"));
    if (!pair.connect()) {
        state.SkipWithError("the call did not connect");
        return;
    }
    double sum = 0, worst = 0;
    int bursts = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            pair.a->setMuted(true);
            // Quiet for 300 ms at bob's end first.
            if (!dunmar::test::waitFor([&] { return steadyNs() - pair.lastLoudNs > 300'000'000; }, 5000)) {
                state.SkipWithError("the muted tone is still heard");
                return;
            }
            const qint64 released = steadyNs();
            pair.a->setMuted(false);
            if (!dunmar::test::waitFor([&] { return pair.lastLoudNs > released; }, 5000)) {
                state.SkipWithError("the tone did not come back");
                return;
            }
            const double ms = double(pair.lastLoudNs - released) / 1e6;
            sum += ms;
            worst = std::max(worst, ms);
            ++bursts;
        }
    }
    state.counters["mouth_to_ear_ms"] = sum / bursts;
    state.counters["worst_ms"] = worst;
    pair.end();
}
BENCHMARK(BM_MouthToEar)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Both ends of a call in this one process, over ten seconds of talk; one
// device runs one end, so each end's share is half of theirs.
void BM_CallCpuShare(benchmark::State &state)
{
    if (!soundServer(state))
        return;
    Pair pair(QStringLiteral("p1"));
    if (!pair.connect()) {
        state.SkipWithError("the call did not connect");
        return;
    }
    dunmar::test::waitFor([] { return false; }, 1000); // past the start
    double share = 0;
    for (auto _ : state) {
        const double cpu = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        dunmar::test::waitFor([] { return false; }, 10000);
        share = (cpuSeconds() - cpu) / (double(wall.nsecsElapsed()) / 1e9) * 100;
    }
    state.counters["cpu_percent_both_ends"] = share;
    state.counters["cpu_percent_per_end"] = share / 2;
    pair.end();
}
BENCHMARK(BM_CallCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace dunmar::calls
