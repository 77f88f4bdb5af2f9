// The call audio device driven the way the library drives it, through its
// audio-device interface, with a stand-in for the library's transport.
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/CallAudioDevice.h"
#include "calls/ToneShare.h"

#include "meetings/SoundServer.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <modules/audio_device/include/audio_device.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <mutex>
#include <set>
#include <tuple>

namespace dunmar::calls {
namespace {

class Transport : public webrtc::AudioTransport
{
public:
    int32_t RecordedDataIsAvailable(const void *data, size_t samples, size_t bytes, size_t channels, uint32_t rate,
                                    uint32_t, int32_t, uint32_t, bool, uint32_t &) override
    {
        std::lock_guard lock(mutex);
        shapes.insert({samples, bytes, channels, rate});
        const auto *s = static_cast<const int16_t *>(data);
        recorded.insert(recorded.end(), s, s + samples);
        return 0;
    }
    int32_t NeedMorePlayData(size_t samples, size_t, size_t, uint32_t, void *out, size_t &written, int64_t *,
                             int64_t *) override
    {
        auto *s = static_cast<int16_t *>(out);
        for (size_t i = 0; i < samples; ++i, ++played)
            s[i] = playHertz > 0 ? int16_t(8000 * std::sin(2 * std::numbers::pi * playHertz * double(played) / 48000))
                                 : playValue.load();
        written = samples;
        ++pulls;
        return 0;
    }
    void PullRenderData(int, int, size_t, size_t, void *, int64_t *, int64_t *) override {}

    size_t recordedCount()
    {
        std::lock_guard lock(mutex);
        return recorded.size();
    }

    std::mutex mutex;
    std::set<std::tuple<size_t, size_t, size_t, uint32_t>> shapes;
    std::vector<int16_t> recorded;
    std::atomic<int> pulls{0};
    std::atomic<int16_t> playValue{0};
    double playHertz = 0; // a sine instead of playValue
    qint64 played = 0;
};

class CallAudioTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::SoundServer::shared().isRunning()); }

    void start(bool play = true, bool record = true)
    {
        device->RegisterAudioCallback(&transport);
        device->Init();
        if (play) {
            device->InitPlayout();
            device->StartPlayout();
        }
        if (record) {
            device->InitRecording();
            device->StartRecording();
        }
    }
    void TearDown() override
    {
        device->Terminate();
        device->RegisterAudioCallback(nullptr);
    }
    std::vector<qint16> tapped()
    {
        std::lock_guard lock(tapMutex);
        return heard;
    }
    void tap()
    {
        audio.setPlayoutTap([this](const qint16 *s, int n) {
            std::lock_guard lock(tapMutex);
            heard.insert(heard.end(), s, s + n);
        });
    }

    CallAudio audio{CallAudio::Source::tone(440)};
    rtc::scoped_refptr<webrtc::AudioDeviceModule> device = audioDeviceModule(audio);
    Transport transport;
    std::mutex tapMutex;
    std::vector<qint16> heard;
};

TEST_F(CallAudioTest, RunsOnlyWhileTheEngineAllowsAndTheLibraryStarted)
{
    start();
    test::pause(200);
    EXPECT_FALSE(audio.running());
    EXPECT_EQ(transport.recordedCount(), 0u);

    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] { return audio.running() && transport.recordedCount() > 0 && transport.pulls > 0; }));

    // Taken back by the engine: the audio stops, the library's flags stay.
    audio.setAllowed(false);
    ASSERT_TRUE(test::waitFor([&] { return !audio.running(); }));
    EXPECT_TRUE(device->Playing());
    EXPECT_TRUE(device->Recording());

    // Allowed again but stopped by the library: nothing runs.
    device->StopPlayout();
    device->StopRecording();
    audio.setAllowed(true);
    test::pause(100);
    EXPECT_FALSE(audio.running());
}

TEST_F(CallAudioTest, TheToneIsRecordedInTenMillisecondFramesOfFortyEightKilohertzMono)
{
    start(false, true);
    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] { return transport.recordedCount() >= 48000; }));
    std::lock_guard lock(transport.mutex);
    EXPECT_EQ(transport.shapes, (std::set<std::tuple<size_t, size_t, size_t, uint32_t>>{{480, 2, 1, 48000}}));
    // 8000 * sin(2π·440·n/48000): the first samples by hand, and the peak.
    EXPECT_EQ(transport.recorded[0], 0);
    EXPECT_EQ(transport.recorded[1], 460);  // 8000 · sin(0.05760)
    EXPECT_EQ(transport.recorded[27], 7999); // the quarter cycle falls at 27.27
    const auto [lo, hi] = std::minmax_element(transport.recorded.begin(), transport.recorded.begin() + 48000);
    EXPECT_GE(*hi, 7999); // a peak may fall on a sample: 8000 · sin(π/2)
    EXPECT_LE(*hi, 8000);
    EXPECT_LE(*lo, -7999);
    EXPECT_GE(*lo, -8000);
}

TEST_F(CallAudioTest, TheChimeIsMixedIntoPlayoutOnceAndClamped)
{
    tap();
    transport.playValue = 30000;
    start(true, false);
    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] { return audio.running(); }));
    // 4800 samples of 0.5 at gain 0.5: 0.25 on top of the playout's 30000
    // (0.9155) clamps to 32767; the rest of the playout stays 30000.
    audio.playChime(std::vector<float>(4800, 0.5f), 0.5f, 0.8);
    ASSERT_TRUE(test::waitFor([&] { return transport.pulls > 100; }));
    const auto h = tapped();
    EXPECT_EQ(std::count(h.begin(), h.end(), qint16(32767)), 4800);
    EXPECT_EQ(std::count(h.begin(), h.end(), qint16(30000)), qint64(h.size()) - 4800);

    // Over a silent playout the same chime is 0.25 · 32767 = 8191.
    transport.playValue = 0;
    audio.playChime(std::vector<float>(4800, 0.5f), 0.5f, 0.8);
    const int from = transport.pulls;
    ASSERT_TRUE(test::waitFor([&] { return transport.pulls > from + 100; }));
    const auto h2 = tapped();
    EXPECT_EQ(std::count(h2.begin(), h2.end(), qint16(8191)), 4800);
}

TEST_F(CallAudioTest, AChimeThatCannotBeginInItsWindowIsDropped)
{
    tap();
    start(true, false);
    audio.playChime(std::vector<float>(4800, 0.5f), 1.0f, 0.05); // nothing plays yet
    test::pause(150);
    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] { return transport.pulls > 30; }));
    const auto h = tapped();
    EXPECT_EQ(std::count(h.begin(), h.end(), qint16(0)), qint64(h.size()));
}

QString pactlOutput(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The index of the sink a stream of this process plays into, or -1.
int playingSink()
{
    const QStringList lines = pactlOutput({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                                  .split(u'\n', Qt::SkipEmptyParts);
    return lines.size() == 1 ? lines[0].split(u'\t').value(1).toInt() : -1;
}

int sinkIndex(const QString &name)
{
    for (const QString &line : pactlOutput({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                   .split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.value(1) == name)
            return f.value(0).toInt();
    }
    return -2;
}

// The device opens the default output without naming it for good, so the
// sound server moves its stream to a new default by itself.
TEST_F(CallAudioTest, ANewDefaultOutputTakesThePlayoutOver)
{
    test::SoundServer &server = test::SoundServer::shared();
    const int module = server.loadModule({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=second")});
    ASSERT_GE(module, 0);
    start(true, false);
    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] { return playingSink() == sinkIndex(QStringLiteral("virt")); }));
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-sink"), QStringLiteral("second")}));
    EXPECT_TRUE(test::waitFor([&] { return playingSink() == sinkIndex(QStringLiteral("second")); }, 5000));
    EXPECT_TRUE(audio.running());
    server.pactl({QStringLiteral("set-default-sink"), QStringLiteral("virt")});
    server.pactl({QStringLiteral("unload-module"), QString::number(module)});
}

// On the sound server's devices: what the device plays into the default output
// comes back through the default input (the test server's input hears its
// output), so the microphone path records the played tone.
TEST(CallAudioDevices, TheMicrophoneRecordsWhatTheOutputPlays)
{
    ASSERT_TRUE(test::SoundServer::shared().isRunning());
    CallAudio audio(CallAudio::Source::microphone());
    const auto device = audioDeviceModule(audio);
    Transport transport;
    transport.playHertz = 440;
    device->RegisterAudioCallback(&transport);
    device->Init();
    device->InitPlayout();
    device->StartPlayout();
    device->InitRecording();
    device->StartRecording();
    audio.setAllowed(true);
    // A second of recording past the first half second, whose start may be silent.
    ASSERT_TRUE(test::waitFor([&] { return transport.recordedCount() >= 72000; }, 10000));
    device->Terminate();
    device->RegisterAudioCallback(nullptr);
    std::lock_guard lock(transport.mutex);
    EXPECT_EQ(transport.shapes, (std::set<std::tuple<size_t, size_t, size_t, uint32_t>>{{480, 2, 1, 48000}}));
    // The last second in tenths: a tenth holding an unbroken stretch of the
    // tone (44 whole cycles) gives a share of 1. The test's sound server
    // takes output slower than real time, and the device drops what waits
    // too long, so some tenths hold a break; most must not.
    const auto &r = transport.recorded;
    int whole = 0;
    for (size_t w = r.size() - 48000; w + 4800 <= r.size(); w += 4800) {
        const std::vector<qint16> tenth(r.begin() + qsizetype(w), r.begin() + qsizetype(w) + 4800);
        EXPECT_GT(test::rms(tenth), 1000.0); // played at an rms of 5657
        whole += test::toneShare(tenth, 440) > 0.9;
    }
    EXPECT_GE(whole, 5);
}

} // namespace
} // namespace dunmar::calls

namespace dunmar::calls {
namespace {

// Keeps what the device pushes into its recorder slot.
struct RecorderStandIn final : RtcAudioRecorder {
    std::mutex mutex;
    std::vector<qint16> mic, remote;
    std::set<double> rates;
    void pushMic(const qint16 *s, int n, double rate) override
    {
        std::lock_guard lock(mutex);
        mic.insert(mic.end(), s, s + n);
        rates.insert(rate);
    }
    void pushRemote(const qint16 *s, int n, double rate) override
    {
        std::lock_guard lock(mutex);
        remote.insert(remote.end(), s, s + n);
        rates.insert(rate);
    }
    std::pair<size_t, size_t> sizes()
    {
        std::lock_guard lock(mutex);
        return {mic.size(), remote.size()};
    }
};

TEST_F(CallAudioTest, TheRecorderHearsWhatIsDeliveredAndWhatIsPulled)
{
    auto recorder = std::make_shared<RecorderStandIn>();
    audio.setRecorder(recorder);
    transport.playHertz = 660;
    start();
    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] {
        const auto [mic, remote] = recorder->sizes();
        return mic >= 48000 && remote >= 48000;
    }));
    audio.setRecorder(nullptr);
    const auto kept = recorder->sizes();
    {
        std::lock_guard lock(transport.mutex);
        std::lock_guard held(recorder->mutex);
        // The microphone side is exactly what went to the library, in order.
        ASSERT_LE(recorder->mic.size(), transport.recorded.size());
        EXPECT_TRUE(std::equal(recorder->mic.begin(), recorder->mic.end(), transport.recorded.begin()));
        EXPECT_EQ(recorder->rates, std::set<double>{48000});
        // The remote side is the pulled 660 Hz sine from its first sample: 8000 · sin(2π·660·n/48000).
        EXPECT_EQ(recorder->remote[0], 0);
        EXPECT_EQ(recorder->remote[1], 690); // 8000 · sin(0.08639) = 690.3
        EXPECT_EQ(recorder->remote.size() % 480, 0u);
    }
    // Detached: nothing more arrives while the audio goes on.
    const int pulls = transport.pulls;
    ASSERT_TRUE(test::waitFor([&] { return transport.pulls > pulls + 50; }));
    EXPECT_EQ(recorder->sizes(), kept);
}

TEST_F(CallAudioTest, TheRecorderGetsNoRemoteSideWhilePlayoutIsStopped)
{
    auto recorder = std::make_shared<RecorderStandIn>();
    audio.setRecorder(recorder);
    start(false, true);
    audio.setAllowed(true);
    ASSERT_TRUE(test::waitFor([&] { return recorder->sizes().first >= 4800; }));
    EXPECT_EQ(recorder->sizes().second, 0u);
    audio.setRecorder(nullptr);
}

} // namespace
} // namespace dunmar::calls
