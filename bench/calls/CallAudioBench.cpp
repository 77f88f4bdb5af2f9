// The call audio device on the sound server's default input and output (a
// server of the bench's own), driven as the library drives it, while the main
// thread is kept busy: its 10 ms frames must keep time.
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/CallAudioDevice.h"

#include "meetings/SoundServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <modules/audio_device/include/audio_device.h>

#include <atomic>
#include <cmath>

namespace dunmar::calls {
namespace {

// Stands in for the library: takes what is recorded, plays a quiet tone.
class Transport : public webrtc::AudioTransport
{
public:
    int32_t RecordedDataIsAvailable(const void *, size_t samples, size_t, size_t, uint32_t, uint32_t, int32_t,
                                    uint32_t, bool, uint32_t &) override
    {
        recorded += qint64(samples);
        return 0;
    }
    int32_t NeedMorePlayData(size_t samples, size_t, size_t, uint32_t rate, void *out, size_t &written, int64_t *,
                             int64_t *) override
    {
        auto *s = static_cast<int16_t *>(out);
        for (size_t i = 0; i < samples; ++i, ++m_n)
            s[i] = int16_t(2000 * std::sin(2 * M_PI * 440 * double(m_n) / rate));
        written = samples;
        return 0;
    }
    void PullRenderData(int, int, size_t, size_t, void *, int64_t *, int64_t *) override {}

    std::atomic<qint64> recorded{0};

private:
    qint64 m_n = 0;
};

// Work that keeps a thread busy for about `ms`.
double spin(int ms)
{
    QElapsedTimer t;
    t.start();
    double x = 0;
    while (t.elapsed() < ms)
        for (int i = 1; i < 10000; ++i)
            x += std::sqrt(double(i));
    return x;
}

void BM_CallAudioBusyMainThread(benchmark::State &state)
{
    test::SoundServer server; // the bench's own, gone with it
    if (!server.isRunning()) {
        state.SkipWithError("no sound server");
        return;
    }
    const int seconds = qEnvironmentVariableIntValue("DUNMAR_CALL_AUDIO_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("DUNMAR_CALL_AUDIO_SECONDS")
                            : 60;
    CallAudio audio(CallAudio::Source::microphone());
    const auto device = audioDeviceModule(audio);
    Transport transport;
    device->RegisterAudioCallback(&transport);
    device->Init();
    device->InitPlayout();
    device->InitRecording();
    device->StartPlayout();
    device->StartRecording();
    audio.setAllowed(true);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double sink = 0;
        while (t.elapsed() < seconds * 1000) {
            sink += spin(200); // the main thread answers its loop only every 200 ms
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(sink);
    }
    const CallAudio::Timing timing = audio.timing();
    device->Terminate();
    device->RegisterAudioCallback(nullptr);
    state.counters["max_late_ms"] = double(timing.maxLateUs) / 1000.0;
    state.counters["late_frames"] = double(timing.lateFrames);
    state.counters["underruns"] = double(timing.underruns);
    state.counters["dropped_ms"] = double(timing.droppedMs);
    state.counters["frames"] = double(timing.frames);
    state.counters["recorded_s"] = double(transport.recorded) / CallAudio::sampleRate;
}
BENCHMARK(BM_CallAudioBusyMainThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace dunmar::calls
