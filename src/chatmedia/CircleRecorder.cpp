#include "chatmedia/CircleRecorder.h"

#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/CircleFile.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <qcorofuture.h>

#include <algorithm>
#include <array>

namespace dunmar::chatmedia {

namespace {

// Runs `work` on the main thread when the recorder still exists there.
template<typename Work>
void onMain(const QPointer<CircleRecorder> &self, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, work = std::move(work)]() mutable {
            if (self)
                work(*self);
        },
        Qt::QueuedConnection);
}

void logCircleLine(const QString &what)
{
    platform::log(QStringLiteral("запись: кружок: ") + what);
}

} // namespace

CircleRecorder::CircleRecorder(std::unique_ptr<CircleCamera> camera, QObject *parent)
    : QObject(parent), m_camera(camera ? std::move(camera) : CircleCamera::create()), m_started(Clock::instance().now())
{
    CircleSink &sink = m_camera->sink();
    sink.limit = limitSeconds;
    const QPointer<CircleRecorder> self(this);
    sink.onEvent = [self](CircleSink::Event event) {
        onMain(self, [event](CircleRecorder &r) { r.onSinkEvent(event); });
    };
    connect(m_camera.get(), &CircleCamera::runtimeError, this, &CircleRecorder::onRuntimeError);
    connect(m_camera.get(), &CircleCamera::interrupted, this, &CircleRecorder::onInterrupted);
}

CircleRecorder::~CircleRecorder()
{
    // What was not handed over goes with the recorder; takes still closing
    // remove their own files when they come back.
    if (m_segmentLive)
        m_camera->sink().discardTake();
    m_camera->stopRunning();
    for (const Segment &s : std::as_const(m_segments))
        removeTemporaryMediaFile(s.file);
}

void CircleRecorder::setError(std::optional<QString> text)
{
    m_error = std::move(text);
}

void CircleRecorder::warmUp()
{
    // No access to ask for on this platform.
    m_camera->configure(m_front, {});
}

QCoro::Task<bool> CircleRecorder::prepare()
{
    // This platform asks no permission for the camera or the microphone, so
    // there is no access request: the camera is set up at once.
    auto answer = std::make_shared<std::array<bool, 3>>();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> configured = promise->future();
    m_camera->configure(m_front, [answer, promise](bool ok, bool both, bool mirrored) {
        *answer = {ok, both, mirrored};
        promise->finish();
    });
    const QPointer<CircleRecorder> self(this);
    co_await qCoro(configured).waitForFinished();
    if (!self || configured.isCanceled())
        co_return false;
    const bool ok = (*answer)[0];
    m_canFlip = (*answer)[1];
    m_mirrored = (*answer)[2];
    if (!ok)
        setError(uiText("Камера не включилась"));
    Q_EMIT stateChanged();
    co_return ok;
}

void CircleRecorder::start(Finished finished)
{
    if (m_recording)
        return;
    m_finished = std::move(finished);
    m_segments.clear();
    m_total = 0;
    m_closing = 0;
    m_ending.reset();
    setError(std::nullopt);
    m_paused = false;
    m_started = Clock::instance().now();
    m_recording = true;
    const quint64 run = ++m_run;
    m_camera->sink().resetShared();
    openTake();
    m_camera->startRunning();
    Q_EMIT stateChanged();

    const QPointer<CircleRecorder> self(this);
    Clock::instance().schedule(firstFrameMs, [self, run] {
        if (!self || !self->m_recording || self->m_run != run || self->m_cameraLive)
            return;
        logCircleLine(QStringLiteral("камера не дала кадров за 4 с"));
        self->setError(uiText("Камера не включилась — попробуйте ещё раз"));
        Q_EMIT self->stateChanged();
        self->finish(true);
    });
}

void CircleRecorder::openTake()
{
    const QString file = takeFile ? takeFile() : createCircleFile();
    m_camera->sink().beginTake(file);
    m_segmentLive = true;
}

void CircleRecorder::closeLiveTake()
{
    m_segmentLive = false;
    ++m_closing;
    const int index = m_nextIndex++;
    const QPointer<CircleRecorder> self(this);
    m_camera->sink().closeTake([self, index](std::optional<QString> file, double seconds) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, index, file, seconds] {
                const auto count = [self, index, file, seconds] {
                    if (self)
                        self->takeClosed(index, file, seconds);
                    else if (file)
                        removeTemporaryMediaFile(*file); // the recorder is gone
                };
                if (self && self->holdClosed)
                    self->holdClosed(count);
                else
                    count();
            },
            Qt::QueuedConnection);
    });
}

void CircleRecorder::takeClosed(int index, std::optional<QString> file, double seconds)
{
    --m_closing;
    if (file) {
        m_segments.append({index, *file});
        m_total += seconds;
        ++m_takes;
        Q_EMIT takesChanged();
    }
    if (m_ending && m_closing == 0 && !m_segmentLive)
        wrapUp(*m_ending);
}

void CircleRecorder::finish(bool discard)
{
    if (!m_recording)
        return;
    // A recording being kept may still turn into a discard, never back.
    if (m_ending && (*m_ending || !discard))
        return;
    m_ending = discard;
    if (m_segmentLive) {
        if (discard) {
            m_segmentLive = false;
            m_camera->sink().discardTake();
        } else {
            closeLiveTake();
        }
    }
    if (m_closing == 0 && !m_segmentLive)
        wrapUp(discard);
}

void CircleRecorder::wrapUp(bool discard)
{
    std::sort(m_segments.begin(), m_segments.end(), [](const Segment &a, const Segment &b) { return a.index < b.index; });
    QStringList files;
    for (const Segment &s : std::as_const(m_segments))
        files << s.file;
    const double seconds = m_total;
    m_segments.clear();
    m_total = 0;
    m_recording = false;
    m_paused = false;
    m_ending.reset();
    m_segmentLive = false;
    m_camera->stopRunning();
    m_cameraLive = false;
    m_flipping = false;
    Q_EMIT stateChanged();
    const Finished finished = std::exchange(m_finished, nullptr);
    if (!discard && seconds >= shortestSeconds && !files.isEmpty()) {
        if (finished)
            finished(files, seconds);
        return;
    }
    for (const QString &f : std::as_const(files))
        removeTemporaryMediaFile(f);
    if (finished)
        finished({}, 0);
}

void CircleRecorder::pause()
{
    if (!m_recording || m_paused || !m_segmentLive || m_ending)
        return;
    // The camera runs on, so the preview stays live; nothing is written.
    m_paused = true;
    closeLiveTake();
    Q_EMIT stateChanged();
}

void CircleRecorder::resume()
{
    if (!m_recording || !m_paused || m_ending)
        return;
    m_paused = false;
    openTake();
    // A camera that stopped by itself while paused starts again here; it is
    // left alone when it runs.
    m_camera->startRunning();
    Q_EMIT stateChanged();
}

void CircleRecorder::flip()
{
    if (!m_canFlip || m_flipping)
        return;
    m_flipping = true;
    Q_EMIT stateChanged();
    const bool target = !m_front;
    const QPointer<CircleRecorder> self(this);
    m_camera->switchCamera(target, [self, target](bool ok) {
        onMain(self, [ok, target](CircleRecorder &r) {
            if (ok) {
                r.m_front = target;
                r.m_mirrored = target;
                Q_EMIT r.stateChanged();
            }
            const QPointer<CircleRecorder> again(&r);
            Clock::instance().schedule(flipSettleMs, [again] {
                if (!again || !again->m_flipping)
                    return;
                again->m_flipping = false;
                Q_EMIT again->stateChanged();
            });
        });
    });
}

void CircleRecorder::stopCamera()
{
    m_camera->stopRunning();
    m_cameraLive = false;
    m_flipping = false;
    Q_EMIT stateChanged();
}

QStringList CircleRecorder::previewFiles() const
{
    QList<Segment> ordered = m_segments;
    std::sort(ordered.begin(), ordered.end(), [](const Segment &a, const Segment &b) { return a.index < b.index; });
    QStringList files;
    for (const Segment &s : std::as_const(ordered))
        files << s.file;
    return files;
}

double CircleRecorder::recordedSeconds() const
{
    const CircleSink::Shared shared = m_camera->sink().shared();
    return shared.closed + shared.live;
}

double CircleRecorder::level() const
{
    return m_camera->sink().shared().level;
}

void CircleRecorder::onSinkEvent(CircleSink::Event event)
{
    // An event that comes after its recording was wrapped up is stale: a late
    // first frame would keep the next recording from timing out.
    if (!m_recording)
        return;
    switch (event) {
    case CircleSink::Event::FirstFrame:
        if (!m_cameraLive) {
            m_cameraLive = true;
            Q_EMIT stateChanged();
        }
        break;
    case CircleSink::Event::Limit:
        finish(false);
        break;
    case CircleSink::Event::Failed:
        setError(uiText("Кружок не записался — попробуйте ещё раз"));
        Q_EMIT stateChanged();
        if (m_segmentLive)
            closeLiveTake();
        finish(false);
        break;
    }
}

void CircleRecorder::onRuntimeError(int code)
{
    logCircleLine(QStringLiteral("сбой камеры (%1)").arg(code));
    if (m_recording)
        m_camera->startRunning();
}

void CircleRecorder::onInterrupted(int reason)
{
    logCircleLine(QStringLiteral("камеру прервали (причина %1)").arg(reason));
    // The interruption's end resumes nothing: the recording stays paused.
    if (m_recording && m_segmentLive && !m_paused)
        pause();
}

} // namespace dunmar::chatmedia
