#include "chatmedia/ChatVoiceRecorder.h"

#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/ChatVoiceJoin.h"
#include "chatmedia/VoiceMic.h"
#include "platform/Clock.h"

#include <QPointer>

namespace dunmar::chatmedia {

namespace {

void removeAll(const QStringList &files)
{
    for (const QString &f : files)
        removeTemporaryMediaFile(f);
}

// A take's step before the send: the joined file, the segments after the
// first gone; none when the join failed, every segment kept for a retry.
QCoro::Task<std::optional<QString>> joinTake(QStringList segments)
{
    const std::optional<QString> joined = co_await joinVoiceSegments(segments);
    if (!joined)
        co_return std::nullopt;
    removeAll(segments.mid(1));
    co_return joined;
}

} // namespace

ChatVoiceRecorder::ChatVoiceRecorder(std::unique_ptr<VoiceMic> mic, QObject *parent)
    : QObject(parent), m_mic(mic ? std::move(mic) : std::make_unique<VoiceMic>()), m_started(Clock::instance().now())
{
    connect(m_mic.get(), &VoiceMic::interrupted, this, [this] { finishByItself(); });
}

ChatVoiceRecorder::~ChatVoiceRecorder()
{
    // What was not taken goes with the recorder.
    m_mic->stopSegment();
    if (m_url)
        removeTemporaryMediaFile(*m_url);
    removeAll(m_segments);
}

void ChatVoiceRecorder::setStarted(const QDateTime &at)
{
    if (at == m_started)
        return;
    m_started = at;
    Q_EMIT startedChanged();
}

void ChatVoiceRecorder::setRecording(bool on)
{
    if (on == m_recording)
        return;
    m_recording = on;
    Q_EMIT recordingChanged();
}

void ChatVoiceRecorder::setPaused(bool on)
{
    if (on == m_paused)
        return;
    m_paused = on;
    Q_EMIT pausedChanged();
}

void ChatVoiceRecorder::setDraft(const QUrl &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void ChatVoiceRecorder::warmUp()
{
    if (!m_recording && !m_paused)
        m_mic->prewarm();
}

void ChatVoiceRecorder::arm(bool playbackActive)
{
    if (!m_recording && !m_paused)
        m_mic->arm(playbackActive);
}

QCoro::Task<bool> ChatVoiceRecorder::start()
{
    if (m_recording)
        co_return false;
    QPointer<ChatVoiceRecorder> self(this);
    const std::optional<QString> file = co_await m_mic->startSegment();
    if (!self || !file)
        co_return false;
    m_url = *file;
    m_liveSinceMs = Clock::instance().monotonicMs();
    setRecording(true);
    co_return true;
}

QCoro::Task<bool> ChatVoiceRecorder::resume()
{
    if (!m_paused)
        co_return false;
    QPointer<ChatVoiceRecorder> self(this);
    const bool started = co_await start();
    if (!self)
        co_return false;
    if (started) {
        setPaused(false);
        setDraft({});
    }
    co_return started;
}

void ChatVoiceRecorder::endLiveSegment()
{
    const double seconds = m_mic->stopSegment();
    m_mic->releaseSession();
    m_segments << *m_url;
    m_segmentsDuration += seconds;
    m_url.reset();
    m_liveSinceMs.reset();
    setRecording(false);
}

QCoro::Task<> ChatVoiceRecorder::finish()
{
    if (!m_recording || !m_url)
        co_return;
    endLiveSegment();
    setPaused(true);
    if (m_segments.size() > 1) {
        const QStringList snapshot = m_segments;
        QPointer<ChatVoiceRecorder> self(this);
        const std::optional<QString> joined = co_await joinVoiceSegments(snapshot);
        if (!self) {
            if (joined)
                removeTemporaryMediaFile(*joined);
            co_return;
        }
        // Stale when the recording moved on meanwhile: a later pause joins
        // again and sets the draft.
        const bool current = m_paused && m_segments == snapshot;
        if (joined && current) {
            removeAll(snapshot);
            m_segments = QStringList{*joined};
        } else if (joined) {
            removeTemporaryMediaFile(*joined);
        }
        if (!current)
            co_return;
    }
    if (m_paused)
        setDraft(m_segments.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_segments.first()));
}

QCoro::Task<> ChatVoiceRecorder::finishByItself()
{
    if (!m_recording)
        co_return;
    QCoro::Task<> pausing = finish();
    // finish() has ended the segment and paused before its first wait.
    Q_EMIT interrupted();
    co_await pausing;
}

std::optional<VoiceTake> ChatVoiceRecorder::stopAndTake(bool discard)
{
    if (!m_recording && !m_paused)
        return std::nullopt;
    if (m_recording && m_url) {
        const double seconds = m_mic->stopSegment();
        m_segmentsDuration += seconds;
        m_segments << *m_url;
        m_mic->releaseSession();
    }
    m_url.reset();
    m_liveSinceMs.reset();
    setRecording(false);
    setPaused(false);
    setDraft({});
    const QStringList files = std::exchange(m_segments, {});
    const double total = std::exchange(m_segmentsDuration, 0);
    std::optional<VoiceTake> take;
    if (discard || total < 1.0 || files.isEmpty()) {
        removeAll(files);
    } else {
        take = VoiceTake{files.first(), total, files, {}};
        if (files.size() > 1)
            take->prepare = [files] { return joinTake(files); };
    }
    warmUp();
    return take;
}

void ChatVoiceRecorder::discardDraft()
{
    removeAll(std::exchange(m_segments, {}));
    m_segmentsDuration = 0;
    setPaused(false);
    setDraft({});
}

double ChatVoiceRecorder::elapsed() const
{
    double seconds = m_segmentsDuration;
    if (m_recording && m_liveSinceMs)
        seconds += double(Clock::instance().monotonicMs() - *m_liveSinceMs) / 1000.0;
    return seconds;
}

double ChatVoiceRecorder::level() const
{
    return m_recording ? m_mic->meter() : 0;
}

} // namespace dunmar::chatmedia
