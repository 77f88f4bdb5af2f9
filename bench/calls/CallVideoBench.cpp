// The call's video: two real engines in one process on loopback, the
// caller's synthetic camera at 30 frames a second, how long a picture takes
// from the camera to the other side's view; and what turning one received
// 1280 × 720 picture into a frame for the view costs.
#include "BenchCallWire.h"
#include "calls/CallEngineFixture.h"
#include "calls/CallVideoFrame.h"
#include "calls/SyntheticCallCamera.h"
#include "calls/TappedFactory.h"

#include "meetings/SoundServer.h"
#include "support/TestSupport.h"

#include <QTimer>
#include <QVideoSink>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <mutex>

namespace dunmar::calls {
namespace {

qint64 videoBenchNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The camera's frames on their way to the library, each number's moment noted.
struct StampedSource final : RtcVideoSource {
    std::shared_ptr<RtcVideoSource> inner;
    std::mutex mutex;
    std::map<quint32, qint64> pushedNs;
    void pushFrame(const RtcVideoFrame &frame) override
    {
        if (const auto reading = SyntheticCallCamera::read(frame)) {
            std::lock_guard lock(mutex);
            pushedNs[reading->counter] = videoBenchNowNs();
        }
        inner->pushFrame(frame);
    }
    std::optional<qint64> pushedAt(quint32 counter)
    {
        std::lock_guard lock(mutex);
        const auto it = pushedNs.find(counter);
        return it == pushedNs.end() ? std::nullopt : std::optional(it->second);
    }
};

struct VideoCallPair : bench::BenchCallWire {
    CallAudio audioA{CallAudio::Source::tone(440)};
    CallAudio audioB{CallAudio::Source::tone(660)};
    std::shared_ptr<StampedSource> stamped = std::make_shared<StampedSource>();

    VideoCallPair()
    {
        call = QStringLiteral("v1");
        auto envA = env("alice", "dev-a", audioA);
        envA.makeCamera = [this](std::shared_ptr<RtcVideoSource> source) -> std::unique_ptr<CallCamera> {
            stamped->inner = std::move(source);
            return std::make_unique<SyntheticCallCamera>(stamped);
        };
        a = std::make_unique<CallManager>(envA, test::TappedFactory::maker(audioA));
        b = std::make_unique<CallManager>(env("bob", "dev-b", audioB), test::TappedFactory::maker(audioB));
    }
    ~VideoCallPair()
    {
        a.reset();
        b.reset();
    }
};

// A picture from A's camera to B's view (its frame set on the view's sink),
// for five seconds of a connected video call.
void BM_CameraToRemoteView(benchmark::State &state)
{
    if (!dunmar::test::SoundServer::shared().isRunning()) {
        state.SkipWithError("no sound server");
        return;
    }
    for (auto _ : state) {
        VideoCallPair pair;
        QObject::connect(pair.b.get(), &CallManager::phaseChanged, pair.b.get(), [&pair] {
            if (pair.b->phase().kind == CallPhase::Kind::Incoming)
                pair.b->accept(false);
        });
        pair.a->start(QStringLiteral("room-1"), QStringLiteral("Боб"), true, 2);
        if (!dunmar::test::waitFor([&] { return !pair.b->peers().isEmpty(); }, 10000)) {
            state.SkipWithError("the call did not connect");
            return;
        }
        QVideoSink view;
        double sumMs = 0, worstMs = 0;
        int shown = 0;
        QObject::connect(&view, &QVideoSink::videoFrameChanged, &view, [&](const QVideoFrame &frame) {
            const qint64 now = videoBenchNowNs();
            const auto i420 = toRtcFrame(frame, 0);
            const auto reading = i420 ? SyntheticCallCamera::read(*i420) : std::nullopt;
            const auto pushed = reading ? pair.stamped->pushedAt(reading->counter) : std::nullopt;
            if (!pushed)
                return;
            const double ms = double(now - *pushed) / 1e6;
            sumMs += ms;
            worstMs = std::max(worstMs, ms);
            ++shown;
        });
        pair.b->peers()[0]->setVideoOutput(&view);
        dunmar::test::waitFor([] { return false; }, 1000); // the encoder settles
        sumMs = worstMs = 0;
        shown = 0;
        dunmar::test::waitFor([] { return false; }, 5000);
        state.counters["camera_to_view_ms"] = shown ? sumMs / shown : -1;
        state.counters["worst_ms"] = worstMs;
        state.counters["frames_per_second"] = shown / 5.0;
        pair.a->hangUp();
        dunmar::test::waitFor([&] { return pair.b->phase().kind == CallPhase::Kind::Ended; }, 5000);
    }
}
BENCHMARK(BM_CameraToRemoteView)->Iterations(1)->Unit(benchmark::kMillisecond);

// One received 1280 × 720 picture turned into a frame for the view.
void BM_RemoteFrameToVideoFrame(benchmark::State &state)
{
    const RtcVideoFrame frame = SyntheticCallCamera::frame(7, 0);
    for (auto _ : state) {
        QVideoFrame shown = toVideoFrame(frame);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_RemoteFrameToVideoFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dunmar::calls
