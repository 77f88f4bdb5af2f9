#include "chatmedia/VoiceMic.h"

#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/VoiceFile.h"
#include "meetings/AudioCapture.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/media/M4aWriter.h"

#include <QMutex>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>

#include <algorithm>
#include <cmath>

namespace dunmar::chatmedia {

namespace {

// 50 ms of 16 kHz input: one level reading.
constexpr qsizetype levelWindow = M4aWriter::inputRate / 20;

struct Recorder {
    QString path;
    std::shared_ptr<M4aWriter> writer;
};

// A writer over a new voice file, encoder open and header written; none
// when either fails (the file is removed then).
std::optional<Recorder> makeRecorder()
{
    const QString path = createVoiceFile();
    if (path.isEmpty())
        return std::nullopt;
    auto writer = std::make_shared<M4aWriter>(path);
    if (!writer->isOpen()) {
        removeTemporaryMediaFile(path);
        return std::nullopt;
    }
    return Recorder{path, std::move(writer)};
}

void dropRecorder(std::optional<Recorder> &r)
{
    if (!r)
        return;
    r->writer->finish();
    removeTemporaryMediaFile(r->path);
    r.reset();
}

} // namespace

struct VoiceMic::State {
    AudioCapture capture;
    std::optional<Recorder> warm;
    bool warmReady = false; // readied by arm
    bool armed = false;
    quint64 arming = 0; // the latest arming; a later one or a segment outdates it
    std::optional<Recorder> live;
    std::optional<double> endedSeconds; // the segment the input ended by itself
    std::atomic<int> buffers = 0;         // buffers written into the live segment
    std::atomic<qint64> liveFrames = 0;   // samples written into it
    // Set at the stop: the segment holds as many samples as the time it ran,
    // however the input's buffers fall around its start and its end.
    std::atomic<qint64> capFrames = -1;
    std::chrono::steady_clock::time_point liveSince;

    mutable QMutex meterLock;
    double meter = 0;
};

VoiceMic::VoiceMic(QObject *parent) : QObject(parent), m_state(std::make_unique<State>())
{
    // 50 ms a buffer: the recording starts and ends close to the press.
    m_state->capture.bufferFrames = 800;
    m_state->capture.onEnded = [this](const QString &) {
        State &s = *m_state;
        if (!s.live)
            return;
        // The capture has stopped: no buffer reaches the writer any more.
        s.live->writer->finish();
        s.endedSeconds = s.live->writer->seconds();
        s.live.reset();
        s.liveFrames = 0;
        {
            QMutexLocker lock(&s.meterLock);
            s.meter = 0;
        }
        Q_EMIT interrupted();
    };
}

VoiceMic::~VoiceMic()
{
    stopSegment();
    dropWarm();
}

double VoiceMic::levelForPower(double dbfs)
{
    if (std::isnan(dbfs))
        return 0;
    return std::clamp((dbfs + 50.0) / 50.0, 0.0, 1.0);
}

double VoiceMic::levelForSamples(const float *samples, qsizetype count)
{
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    if (count <= 0 || sum <= 0)
        return 0;
    return levelForPower(10.0 * std::log10(sum / double(count)));
}

// Readies the writer: the file exists, the encoder is open and the header is
// written. The input device itself opens with the segment, so that the
// microphone is live only while recording.
void VoiceMic::prewarm()
{
    State &s = *m_state;
    if (s.warm || s.live)
        return;
    s.warm = makeRecorder();
    s.warmReady = false;
}

void VoiceMic::dropWarm()
{
    dropRecorder(m_state->warm);
}

// The audio session, the record permission and other programs' audio are
// not this platform's: arming readies the writer and opens the input.
void VoiceMic::arm(bool playbackActive)
{
    State &s = *m_state;
    if (playbackActive || s.live)
        return;
    s.armed = true;
    // The input opens now, its buffers dropped until the segment starts: a
    // new stream of the sound server takes a while to deliver. An arming that
    // no segment follows closes it again within a second.
    if (!s.capture.isRunning() && !s.capture.start())
        s.capture.pause();
    const quint64 arming = ++s.arming;
    Clock::instance().schedule(1000, [self = QPointer<VoiceMic>(this), arming] {
        if (self && self->m_state->arming == arming)
            self->disarm();
    });
    if (s.warm && s.warmReady)
        return;
    dropWarm();
    s.warm = makeRecorder();
    s.warmReady = true;
}

void VoiceMic::disarm()
{
    State &s = *m_state;
    if (!s.armed || s.live)
        return;
    s.armed = false;
    s.capture.stop();
}

QCoro::Task<std::optional<QString>> VoiceMic::startSegment()
{
    State &s = *m_state;
    s.armed = false;
    ++s.arming;
    if (s.live)
        co_return std::nullopt;
    s.endedSeconds.reset();
    s.liveFrames = 0;
    s.capFrames = -1;
    std::optional<Recorder> candidate = std::exchange(s.warm, std::nullopt);
    if (!candidate)
        candidate = makeRecorder();
    if (!candidate)
        co_return std::nullopt;
    // The buffers are encoded on the capture's thread, the level measured
    // over every 50 ms of input.
    const auto begin = [&s](const Recorder &r) {
        auto window = std::make_shared<std::vector<float>>();
        window->reserve(size_t(levelWindow));
        s.capture.onBuffer = convertingBuffers([&s, writer = r.writer, window](const float *samples, qsizetype n) {
            const qint64 cap = s.capFrames;
            const qint64 take = cap < 0 ? n : std::clamp<qint64>(cap - s.liveFrames, 0, n);
            if (take > 0)
                writer->append(samples, qsizetype(take));
            ++s.buffers;
            s.liveFrames += take;
            for (qsizetype i = 0; i < n; ++i) {
                window->push_back(samples[i]);
                if (qsizetype(window->size()) == levelWindow) {
                    const double level = levelForSamples(window->data(), levelWindow);
                    window->clear();
                    QMutexLocker lock(&s.meterLock);
                    s.meter = level;
                }
            }
        });
        if (s.capture.isRunning()) {
            s.capture.resume();
            return true;
        }
        return !s.capture.start();
    };
    if (!begin(*candidate)) {
        dropRecorder(candidate);
        candidate = makeRecorder();
        if (!candidate || !begin(*candidate)) {
            dropRecorder(candidate);
            s.capture.onBuffer = {};
            platform::log(QStringLiteral("запись: голос: запись не пошла"));
            co_return std::nullopt;
        }
    }
    s.live = std::move(candidate);
    s.liveSince = std::chrono::steady_clock::now();
    co_return s.live->path;
}

double VoiceMic::stopSegment()
{
    State &s = *m_state;
    if (!s.live)
        return std::exchange(s.endedSeconds, std::nullopt).value_or(0);
    // What was said up to now is still on its way: the buffers that bring it
    // are waited for, and what they hold past this moment is left out.
    const auto ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.liveSince).count();
    const qint64 cap = std::llround(ran * M4aWriter::inputRate);
    s.capFrames = cap;
    for (int waited = 0; s.liveFrames < cap && waited < 150 && s.capture.isRunning(); waited += 2)
        QThread::msleep(2);
    s.capture.stop();
    s.capture.onBuffer = {};
    s.live->writer->finish();
    const double seconds = s.live->writer->seconds();
    s.live.reset();
    s.liveFrames = 0;
    QMutexLocker lock(&s.meterLock);
    s.meter = 0;
    return seconds;
}

// Nothing to give back here: there is no shared audio session.
void VoiceMic::releaseSession() {}

double VoiceMic::liveSeconds() const
{
    return double(m_state->liveFrames) / M4aWriter::inputRate;
}

double VoiceMic::meter() const
{
    QMutexLocker lock(&m_state->meterLock);
    return m_state->meter;
}

} // namespace dunmar::chatmedia
