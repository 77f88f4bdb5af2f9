#include "calls/rtc/CallAudio.h"
#include "calls/rtc/CallAudioDevice.h"
#include "calls/rtc/RtcTime.h"

#include "platform/Log.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <api/make_ref_counted.h>
#include <modules/audio_device/include/audio_device.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include <cerrno>
#include <ctime>

#include <pthread.h>
#include <sched.h>

namespace dunmar::calls {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto framePeriod = std::chrono::milliseconds(10);
constexpr int frameBytes = CallAudio::frameSamples * 2;
// Frames the output may hold ahead: enough to ride over a late tick.
constexpr int outputFrames = 6;
constexpr int maxPendingBytes = frameBytes * 5;

class Device;

// A single-producer, single-consumer ring of samples between the pacing
// thread and the sound server's side; neither ever waits for the other.
class SampleRing
{
public:
    static constexpr size_t capacity = 8192; // about 170 ms

    // What fits of `n` samples goes in; the count that went in.
    size_t push(const qint16 *samples, size_t n)
    {
        const size_t head = m_head.load(std::memory_order_relaxed);
        const size_t tail = m_tail.load(std::memory_order_acquire);
        n = std::min(n, capacity - (head - tail));
        for (size_t i = 0; i < n; ++i)
            m_data[(head + i) % capacity] = samples[i];
        m_head.store(head + n, std::memory_order_release);
        return n;
    }
    // Up to `n` samples out; the count taken.
    size_t pop(qint16 *samples, size_t n)
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t head = m_head.load(std::memory_order_acquire);
        n = std::min(n, head - tail);
        for (size_t i = 0; i < n; ++i)
            samples[i] = m_data[(tail + i) % capacity];
        m_tail.store(tail + n, std::memory_order_release);
        return n;
    }
    size_t size() const { return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire); }
    // Only while neither side runs.
    void clear() { m_tail.store(m_head.load()); }

private:
    std::array<qint16, capacity> m_data{};
    std::atomic<size_t> m_head{0}, m_tail{0};
};

// The frames' clock: a thread of its own that wakes at each frame's moment
// (absolute deadlines, real-time priority where granted) and hands the
// library one 10 ms frame each way. It never touches the sound server, whose
// calls can block on the server's own thread; the rings stand between them.
class Pacer
{
public:
    explicit Pacer(Device &device) : m_device(device) {}
    ~Pacer() { stop(); }

    void start();
    void stop();

    SampleRing recorded; // from the input, filled by the pump
    SampleRing played;   // to the output, drained by the pump

private:
    void run();
    void frame(webrtc::AudioTransport *transport);
    void deliver(webrtc::AudioTransport *transport, const qint16 *samples);

    Device &m_device;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    double m_phase = 0;
    std::array<qint16, CallAudio::frameSamples> m_record{};
    std::array<qint16, CallAudio::frameSamples> m_play{};
};

// Runs on the "call-audio" thread: opens the devices and moves samples
// between them and the pacer's rings.
class Pump : public QObject
{
public:
    explicit Pump(Device &device) : m_device(device), m_pacer(device), m_timer(this)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { move(); });
    }

    void reconcile();
    void stop();
    bool running() const { return m_running; }

private:
    void start();
    void move();
    void write(size_t samples);

    Device &m_device;
    Pacer m_pacer;
    QTimer m_timer;
    std::unique_ptr<QAudioSource> m_input;
    QIODevice *m_inputIo = nullptr;
    std::unique_ptr<QAudioSink> m_output;
    QIODevice *m_outputIo = nullptr;
    QByteArray m_pending; // played frames the output had no room for yet
    bool m_running = false;
    std::array<qint16, SampleRing::capacity> m_buffer{};
};

class Device : public webrtc::AudioDeviceModule
{
public:
    explicit Device(CallAudio::Source source) : source(source)
    {
        m_thread.setObjectName(QStringLiteral("call-audio"));
        m_pump = new Pump(*this);
        m_pump->moveToThread(&m_thread);
        m_thread.start(QThread::TimeCriticalPriority);
        post([](Pump &) { raisePriority(5); });
    }
    ~Device() override { shutdown(); }

    // Stops the audio thread for good; never from the audio thread itself.
    void shutdown()
    {
        std::lock_guard lock(m_pumpMutex);
        if (!m_pump)
            return;
        QMetaObject::invokeMethod(m_pump, [p = m_pump] { p->stop(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_pump;
        m_pump = nullptr;
    }

    void refresh() { post([](Pump &p) { p.reconcile(); }); }
    void post(std::function<void(Pump &)> work, bool wait = false)
    {
        std::lock_guard lock(m_pumpMutex);
        if (m_pump)
            QMetaObject::invokeMethod(m_pump, [p = m_pump, work = std::move(work)] { work(*p); },
                                      wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
    }

    // The library's side, called on its threads.
    int32_t ActiveAudioLayer(AudioLayer *layer) const override
    {
        *layer = kDummyAudio;
        return 0;
    }
    int32_t RegisterAudioCallback(webrtc::AudioTransport *callback) override
    {
        transport = callback;
        return 0;
    }
    int32_t Init() override
    {
        initialized = true;
        return 0;
    }
    int32_t Terminate() override
    {
        playing = false;
        recording = false;
        post([](Pump &p) { p.stop(); }, true);
        initialized = false;
        return 0;
    }
    bool Initialized() const override { return initialized; }
    int16_t PlayoutDevices() override { return 1; }
    int16_t RecordingDevices() override { return 1; }
    int32_t PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                              char guid[webrtc::kAdmMaxGuidSize]) override
    {
        return deviceName(index, name, guid);
    }
    int32_t RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                char guid[webrtc::kAdmMaxGuidSize]) override
    {
        return deviceName(index, name, guid);
    }
    int32_t SetPlayoutDevice(uint16_t index) override { return index == 0 ? 0 : -1; }
    int32_t SetPlayoutDevice(WindowsDeviceType) override { return 0; }
    int32_t SetRecordingDevice(uint16_t index) override { return index == 0 ? 0 : -1; }
    int32_t SetRecordingDevice(WindowsDeviceType) override { return 0; }
    int32_t PlayoutIsAvailable(bool *available) override
    {
        *available = true;
        return 0;
    }
    int32_t InitPlayout() override
    {
        playoutInitialized = true;
        return 0;
    }
    bool PlayoutIsInitialized() const override { return playoutInitialized; }
    int32_t RecordingIsAvailable(bool *available) override
    {
        *available = true;
        return 0;
    }
    int32_t InitRecording() override
    {
        recordingInitialized = true;
        return 0;
    }
    bool RecordingIsInitialized() const override { return recordingInitialized; }
    int32_t StartPlayout() override { return setFlag(playing, true); }
    int32_t StopPlayout() override { return setFlag(playing, false); }
    bool Playing() const override { return playing; }
    int32_t StartRecording() override { return setFlag(recording, true); }
    int32_t StopRecording() override { return setFlag(recording, false); }
    bool Recording() const override { return recording; }
    int32_t InitSpeaker() override { return 0; }
    bool SpeakerIsInitialized() const override { return true; }
    int32_t InitMicrophone() override { return 0; }
    bool MicrophoneIsInitialized() const override { return true; }
    int32_t SpeakerVolumeIsAvailable(bool *available) override { return unavailable(available); }
    int32_t SetSpeakerVolume(uint32_t) override { return -1; }
    int32_t SpeakerVolume(uint32_t *) const override { return -1; }
    int32_t MaxSpeakerVolume(uint32_t *) const override { return -1; }
    int32_t MinSpeakerVolume(uint32_t *) const override { return -1; }
    int32_t MicrophoneVolumeIsAvailable(bool *available) override { return unavailable(available); }
    int32_t SetMicrophoneVolume(uint32_t) override { return -1; }
    int32_t MicrophoneVolume(uint32_t *) const override { return -1; }
    int32_t MaxMicrophoneVolume(uint32_t *) const override { return -1; }
    int32_t MinMicrophoneVolume(uint32_t *) const override { return -1; }
    int32_t SpeakerMuteIsAvailable(bool *available) override { return unavailable(available); }
    int32_t SetSpeakerMute(bool) override { return -1; }
    int32_t SpeakerMute(bool *) const override { return -1; }
    int32_t MicrophoneMuteIsAvailable(bool *available) override { return unavailable(available); }
    int32_t SetMicrophoneMute(bool) override { return -1; }
    int32_t MicrophoneMute(bool *) const override { return -1; }
    int32_t StereoPlayoutIsAvailable(bool *available) const override { return unavailable(available); }
    int32_t SetStereoPlayout(bool enable) override { return enable ? -1 : 0; }
    int32_t StereoPlayout(bool *enabled) const override { return unavailable(enabled); }
    int32_t StereoRecordingIsAvailable(bool *available) const override { return unavailable(available); }
    int32_t SetStereoRecording(bool enable) override { return enable ? -1 : 0; }
    int32_t StereoRecording(bool *enabled) const override { return unavailable(enabled); }
    int32_t PlayoutDelay(uint16_t *delayMs) const override
    {
        *delayMs = uint16_t(audioDelayMs(outputDelayMs.load()));
        return 0;
    }
    bool BuiltInAECIsAvailable() const override { return false; }
    bool BuiltInAGCIsAvailable() const override { return false; }
    bool BuiltInNSIsAvailable() const override { return false; }
    int32_t EnableBuiltInAEC(bool) override { return -1; }
    int32_t EnableBuiltInAGC(bool) override { return -1; }
    int32_t EnableBuiltInNS(bool) override { return -1; }

    const CallAudio::Source source;
    std::atomic<webrtc::AudioTransport *> transport{nullptr};
    std::atomic<bool> initialized{false}, playoutInitialized{false}, recordingInitialized{false};
    std::atomic<bool> playing{false}, recording{false}, allowed{false};
    std::atomic<int> outputDelayMs{0};

    // The chime: tried, never waited for, on the audio thread.
    std::mutex chimeMutex;
    std::vector<float> chime;
    size_t chimeIndex = 0;
    Clock::time_point chimeDeadline;

    std::mutex tapMutex;
    std::function<void(const qint16 *, int)> tap;

    // The call recorder; held only for a pointer swap or one push.
    std::mutex recorderMutex;
    std::shared_ptr<RtcAudioRecorder> recorder;
    void record(bool mic, const qint16 *samples, int count)
    {
        std::lock_guard lock(recorderMutex);
        if (recorder)
            mic ? recorder->pushMic(samples, count, CallAudio::sampleRate)
                : recorder->pushRemote(samples, count, CallAudio::sampleRate);
    }

    std::atomic<qint64> frames{0}, maxLateUs{0}, lateFrames{0}, underruns{0}, droppedUs{0};
    std::atomic<bool> running{false};

    // A real-time slot for the calling thread where the system grants one
    // (as it does to sound servers); without it the thread stays as it is.
    static void raisePriority(int level)
    {
        sched_param p{};
        p.sched_priority = std::min(level, sched_get_priority_max(SCHED_RR));
        pthread_setschedparam(pthread_self(), SCHED_RR, &p);
    }

private:
    int32_t setFlag(std::atomic<bool> &flag, bool on)
    {
        flag = on;
        refresh();
        return 0;
    }
    static int32_t unavailable(bool *flag)
    {
        *flag = false;
        return 0;
    }
    static int32_t deviceName(uint16_t index, char *name, char *guid)
    {
        if (index != 0)
            return -1;
        qstrncpy(name, "default", webrtc::kAdmMaxDeviceNameSize);
        if (guid)
            qstrncpy(guid, "default", webrtc::kAdmMaxGuidSize);
        return 0;
    }

    QThread m_thread;
    std::mutex m_pumpMutex;
    Pump *m_pump = nullptr;
};

QAudioFormat callFormat()
{
    QAudioFormat f;
    f.setSampleRate(CallAudio::sampleRate);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

void Pump::reconcile()
{
    const bool wanted = m_device.allowed && (m_device.playing || m_device.recording);
    if (wanted && !m_running)
        start();
    else if (!wanted && m_running)
        stop();
}

void Pump::start()
{
    const QAudioFormat format = callFormat();
    if (m_device.source.kind == CallAudio::Source::Kind::Microphone) {
        const QAudioDevice in = QMediaDevices::defaultAudioInput();
        if (in.isNull() || !in.isFormatSupported(format)) {
            platform::log(QStringLiteral("звонок: микрофон недоступен"));
            return;
        }
        m_input = std::make_unique<QAudioSource>(in, format);
        m_input->setBufferSize(frameBytes * outputFrames);
        m_inputIo = m_input->start();
        if (!m_inputIo || m_input->error() != QAudio::NoError) {
            platform::log(QStringLiteral("звонок: звук не запустился — микрофон не открылся"));
            m_input.reset();
            m_inputIo = nullptr;
            return;
        }
    }
    const QAudioDevice out = QMediaDevices::defaultAudioOutput();
    if (!out.isNull() && out.isFormatSupported(format)) {
        m_output = std::make_unique<QAudioSink>(out, format);
        m_output->setBufferSize(frameBytes * outputFrames);
        QObject::connect(m_output.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState && m_output && m_output->error() == QAudio::UnderrunError)
                ++m_device.underruns;
        });
        m_outputIo = m_output->start();
        m_pending.clear();
        m_pending.reserve(maxPendingBytes + frameBytes);
        if (m_outputIo) {
            const QByteArray lead(frameBytes * 2, '\0'); // a cushion for the first late tick
            m_outputIo->write(lead);
        } else {
            m_output.reset();
        }
    }
    if (!m_output)
        platform::log(QStringLiteral("звонок: вывод звука недоступен — звук собеседника не слышен"));
    m_device.frames = 0;
    m_device.maxLateUs = 0;
    m_device.lateFrames = 0;
    m_device.underruns = 0;
    m_device.droppedUs = 0;
    m_pacer.recorded.clear();
    m_pacer.played.clear();
    m_running = true;
    m_device.running = true;
    m_pacer.start();
    m_timer.start();
}

void Pump::stop()
{
    m_timer.stop();
    m_pacer.stop();
    if (m_input)
        m_input->stop();
    if (m_output) {
        QObject::disconnect(m_output.get(), nullptr, this, nullptr);
        m_output->stop();
    }
    m_input.reset();
    m_inputIo = nullptr;
    m_output.reset();
    m_outputIo = nullptr;
    m_running = false;
    m_device.running = false;
}

void Pump::move()
{
    if (m_inputIo) {
        const qint64 room = qint64(SampleRing::capacity - m_pacer.recorded.size()) * 2;
        const qint64 take = std::min<qint64>(m_input->bytesAvailable(), room) & ~qint64(1);
        if (take > 0) {
            const qint64 got = m_inputIo->read(reinterpret_cast<char *>(m_buffer.data()), take);
            if (got > 0)
                m_pacer.recorded.push(m_buffer.data(), size_t(got / 2));
        }
    }
    const size_t n = m_pacer.played.pop(m_buffer.data(), m_buffer.size());
    if (m_outputIo)
        write(n);
}

void Pacer::start()
{
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void Pacer::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void Pacer::run()
{
    pthread_setname_np(pthread_self(), "call-audio-pace");
    Device::raisePriority(10); // above the pump, which may wait on the sound server
    const auto start = Clock::now();
    qint64 done = 0;
    while (!m_stop.load(std::memory_order_acquire)) {
        const auto moment = start + done * framePeriod;
        timespec at{};
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
        at.tv_sec = time_t(ns / 1000000000);
        at.tv_nsec = long(ns % 1000000000);
        // steady_clock is CLOCK_MONOTONIC here.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        webrtc::AudioTransport *transport = m_device.transport;
        const auto now = Clock::now();
        const qint64 due = (now - start) / framePeriod; // frames 0..due have reached their moment
        if (due - done > 50)                            // half a second lost: start again from now
            done = due;
        while (done <= due) {
            const qint64 lateUs =
                std::chrono::duration_cast<std::chrono::microseconds>(now - (start + done * framePeriod)).count();
            if (lateUs > m_device.maxLateUs)
                m_device.maxLateUs = lateUs;
            if (lateUs > 10000)
                ++m_device.lateFrames;
            frame(transport);
            ++done;
            ++m_device.frames;
        }
        while (m_device.source.kind == CallAudio::Source::Kind::Microphone &&
               recorded.size() >= size_t(CallAudio::frameSamples)) {
            recorded.pop(m_record.data(), m_record.size());
            deliver(transport, m_record.data());
        }
    }
}

void Pacer::deliver(webrtc::AudioTransport *transport, const qint16 *samples)
{
    if (!transport || !m_device.recording)
        return;
    uint32_t newLevel = 0;
    // Capture to render delay for the echo canceller: the output's queue and one frame of input.
    const uint32_t delayMs = uint32_t(audioDelayMs(qint64(m_device.outputDelayMs) + 10));
    transport->RecordedDataIsAvailable(samples, CallAudio::frameSamples, 2, 1, CallAudio::sampleRate, delayMs, 0, 0,
                                       false, newLevel);
    m_device.record(true, samples, CallAudio::frameSamples);
}

void Pacer::frame(webrtc::AudioTransport *transport)
{
    if (m_device.source.kind == CallAudio::Source::Kind::Tone && m_device.recording && transport) {
        const double step = 2 * std::numbers::pi * m_device.source.frequency / CallAudio::sampleRate;
        for (qint16 &s : m_record) {
            s = qint16(8000 * std::sin(m_phase));
            m_phase = std::fmod(m_phase + step, 2 * std::numbers::pi);
        }
        deliver(transport, m_record.data());
    }

    bool pulled = false;
    const bool pulling = transport && m_device.playing;
    if (pulling) {
        size_t got = 0;
        int64_t elapsedMs = 0, ntpMs = 0;
        pulled = transport->NeedMorePlayData(CallAudio::frameSamples, 2, 1, CallAudio::sampleRate, m_play.data(), got,
                                             &elapsedMs, &ntpMs) == 0;
    }
    if (!pulled)
        m_play.fill(0);
    if (pulling) // what the library gave (or silence for a failed pull), before the chime
        m_device.record(false, m_play.data(), int(m_play.size()));

    {
        std::unique_lock lock(m_device.chimeMutex, std::try_to_lock);
        if (lock.owns_lock() && m_device.chimeIndex < m_device.chime.size()) {
            if (m_device.chimeIndex == 0 && Clock::now() > m_device.chimeDeadline) {
                m_device.chimeIndex = m_device.chime.size(); // too late to begin: dropped, never late
            } else {
                const size_t n = std::min(m_device.chime.size() - m_device.chimeIndex, m_play.size());
                for (size_t i = 0; i < n; ++i) {
                    const float mixed = m_play[i] / 32768.0f + m_device.chime[m_device.chimeIndex + i];
                    m_play[i] = qint16(std::clamp(mixed, -1.0f, 1.0f) * 32767.0f);
                }
                m_device.chimeIndex += n;
            }
        }
    }
    {
        std::unique_lock lock(m_device.tapMutex, std::try_to_lock);
        if (lock.owns_lock() && m_device.tap)
            m_device.tap(m_play.data(), int(m_play.size()));
    }
    // A full ring means the output side stalled: the frame is dropped and counted.
    if (played.push(m_play.data(), m_play.size()) < m_play.size())
        m_device.droppedUs += 10000;
}

void Pump::write(size_t samples)
{
    // The output takes bytes in chunks of its own size: frames wait here for
    // room, and past 50 ms of waiting the oldest are dropped, so the delay stays short.
    m_pending.append(reinterpret_cast<const char *>(m_buffer.data()), qsizetype(samples) * 2);
    if (m_pending.size() > maxPendingBytes) {
        m_device.droppedUs += (m_pending.size() - maxPendingBytes) * 10000 / frameBytes;
        m_pending.remove(0, m_pending.size() - maxPendingBytes);
    }
    const qsizetype room = std::min<qsizetype>(m_output->bytesFree() & ~qsizetype(1), m_pending.size());
    if (room > 0) {
        const qint64 written = m_outputIo->write(m_pending.constData(), room);
        if (written > 0)
            m_pending.remove(0, written & ~qint64(1));
    }
    m_device.outputDelayMs = outputHeldMs(m_output->bufferSize(), m_output->bytesFree(), m_pending.size(),
                                          qint64(m_pacer.played.size()), CallAudio::sampleRate);
}

} // namespace

struct CallAudio::Impl {
    rtc::scoped_refptr<Device> device;
};

rtc::scoped_refptr<webrtc::AudioDeviceModule> audioDeviceModule(CallAudio &audio)
{
    return audio.impl().device;
}

CallAudio::CallAudio(Source source) : d(std::make_unique<Impl>())
{
    d->device = rtc::make_ref_counted<Device>(source);
}

CallAudio::~CallAudio()
{
    // The library may hold the device a little longer; it stays silent.
    d->device->allowed = false;
    d->device->shutdown();
}

CallAudio::Source CallAudio::source() const
{
    return d->device->source;
}

void CallAudio::setAllowed(bool allowed)
{
    d->device->allowed = allowed;
    d->device->refresh();
}

bool CallAudio::allowed() const
{
    return d->device->allowed;
}

void CallAudio::playChime(const std::vector<float> &samples, float gain, double windowSeconds)
{
    std::vector<float> scaled(samples.size());
    std::transform(samples.begin(), samples.end(), scaled.begin(), [gain](float s) { return s * gain; });
    Device &dev = *d->device;
    std::lock_guard lock(dev.chimeMutex);
    dev.chime = std::move(scaled);
    dev.chimeIndex = 0;
    // A window past a minute is no window: the chime would be long gone.
    dev.chimeDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(boundedSeconds(windowSeconds, 60)));
}

void CallAudio::setRecorder(std::shared_ptr<RtcAudioRecorder> recorder)
{
    std::lock_guard lock(d->device->recorderMutex);
    d->device->recorder.swap(recorder);
}

void CallAudio::setPlayoutTap(std::function<void(const qint16 *, int)> tap)
{
    std::lock_guard lock(d->device->tapMutex);
    d->device->tap = std::move(tap);
}

CallAudio::Timing CallAudio::timing() const
{
    const Device &dev = *d->device;
    return {dev.frames, dev.maxLateUs, dev.lateFrames, dev.underruns, dev.droppedUs / 1000};
}

bool CallAudio::running() const
{
    return d->device->running;
}

} // namespace dunmar::calls
