#include "chatmedia/CircleCamera.h"

#include "chatmedia/QtCircleCamera.h"
#include "meetings/AudioCapture.h"
#include "platform/Log.h"

#include <QSemaphore>
#ifdef DUNMAR_SYNTHETIC_CAMERA
#include "chatmedia/SyntheticCircleCamera.h"
#endif

namespace dunmar::chatmedia {

CircleCamera::CircleCamera(QObject *parent)
    : QObject(parent), m_context(std::make_unique<QObject>()), m_microphone(std::make_unique<AudioCapture>())
{
    m_thread.setObjectName(QStringLiteral("circle session"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // 20 ms a buffer: the sound starts close to the first frame.
    m_microphone->bufferFrames = 960;
    m_microphone->onBuffer = [this](const QByteArray &data, const QAudioFormat &format) {
        const qint64 length = format.durationForBytes(qint32(data.size()));
        m_sink.pushAudio(data, format, CircleSink::nowUs() - length);
    };
}

CircleCamera::~CircleCamera()
{
    if (m_running)
        m_microphone->stop();
    endThread({});
}

void CircleCamera::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
}

void CircleCamera::endThread(std::function<void()> last)
{
    if (!m_thread.isRunning())
        return;
    QSemaphore done;
    post([this, &done, last = std::move(last)] {
        if (last)
            last();
        m_context.reset();
        done.release();
    });
    done.acquire();
    m_thread.quit();
    m_thread.wait();
}

std::unique_ptr<CircleCamera> CircleCamera::create(QObject *parent)
{
#ifdef DUNMAR_SYNTHETIC_CAMERA
    if (qgetenv("DUNMAR_CAMERA") == "synthetic")
        return std::make_unique<SyntheticCircleCamera>(parent);
#endif
    return std::make_unique<QtCircleCamera>(parent);
}

void CircleCamera::setPreview(QVideoSink *preview)
{
    QMutexLocker lock(&m_previewLock);
    m_preview = preview;
    m_previewBusy = std::make_shared<std::atomic<bool>>(false);
}

void CircleCamera::deliverFrame(const QVideoFrame &frame, qint64 ptsUs)
{
    m_sink.pushFrame(frame, ptsUs);
    QMutexLocker lock(&m_previewLock);
    if (!m_preview || m_previewBusy->exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_preview,
        [busy = m_previewBusy, preview = m_preview, frame] {
            *busy = false;
            if (preview)
                preview->setVideoFrame(frame);
        },
        Qt::QueuedConnection);
}

void CircleCamera::startRunning()
{
    if (m_running || !isConfigured())
        return;
    m_running = true;
    m_sink.expectFirstFrame();
    if (m_microphone->start(std::nullopt))
        platform::log(QStringLiteral("запись: кружок: микрофон не подключился"));
    startVideo();
}

void CircleCamera::reportStopped(std::function<void()> say)
{
    QMetaObject::invokeMethod(
        this,
        [this, say = std::move(say)] {
            if (m_running) {
                m_running = false;
                stopVideo();
                m_microphone->stop();
            }
            say();
        },
        Qt::QueuedConnection);
}

void CircleCamera::reportRuntimeError(int code)
{
    reportStopped([this, code] { Q_EMIT runtimeError(code); });
}

void CircleCamera::reportInterrupted(int reason)
{
    reportStopped([this, reason] { Q_EMIT interrupted(reason); });
}

void CircleCamera::stopRunning()
{
    if (!m_running)
        return;
    m_running = false;
    stopVideo();
    m_microphone->stop();
}

} // namespace dunmar::chatmedia
