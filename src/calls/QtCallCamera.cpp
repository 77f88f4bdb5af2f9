#include "calls/QtCallCamera.h"

#include "platform/Log.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <cmath>

namespace dunmar::calls {

QtCallCamera::QtCallCamera(std::shared_ptr<RtcVideoSource> source, QObject *parent)
    : CallCamera(std::move(source), parent)
{
    m_clock.start();
}

QtCallCamera::~QtCallCamera()
{
    if (m_camera)
        m_camera->stop();
    if (m_frames)
        m_frames->disconnect(this);
}

void QtCallCamera::start(bool, bool low, Started done)
{
    m_done = std::move(done);
    m_reported = false;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        report(false);
        return;
    }
    if (!m_session) {
        m_session = std::make_unique<QMediaCaptureSession>();
        m_frames = std::make_unique<QVideoSink>();
        // Frames come on the capture's own thread; they are turned there.
        connect(m_frames.get(), &QVideoSink::videoFrameChanged, this, &QtCallCamera::frameArrived,
                Qt::DirectConnection);
        m_session->setVideoSink(m_frames.get());
    }
    if (!m_camera || m_camera->cameraDevice() != device) {
        m_camera = std::make_unique<QCamera>(device);
        connect(m_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
            if (active)
                report(true);
        });
        connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
            if (error == QCamera::NoError)
                return;
            platform::log(QStringLiteral("камера: ошибка — ") + text);
            m_reported = false; // a failure after the start is told as well
            report(false);
        });
        m_session->setCamera(m_camera.get());
    }
    QList<Offer> offers;
    const QList<QCameraFormat> formats = device.videoFormats();
    for (const QCameraFormat &format : formats)
        offers << offerOf(format);
    if (const auto choice = bestFormat(offers, low ? QSize(640, 480) : QSize(1280, 720))) {
        const QCameraFormat &format = formats[choice->index];
        m_camera->setCameraFormat(format);
        platform::log(QStringLiteral("камера: %1×%2, до %3 кадр/с")
                          .arg(format.resolution().width())
                          .arg(format.resolution().height())
                          .arg(std::lround(choice->frameRate)));
    }
    m_lastUs = -1;
    m_camera->start();
}

void QtCallCamera::stop()
{
    if (m_camera)
        m_camera->stop();
    m_done = nullptr;
    forgetPreview();
}

void QtCallCamera::frameArrived(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    // At most 30 a second go on, whatever the camera gives.
    const qint64 now = m_clock.nsecsElapsed() / 1000;
    const qint64 last = m_lastUs.load();
    if (last >= 0 && now - last < 1000000 / 30 - 3000)
        return;
    m_lastUs = now;
    if (const auto i420 = toRtcFrame(frame, now))
        deliver(*i420);
}

void QtCallCamera::report(bool ok)
{
    if (m_reported || !m_done)
        return;
    m_reported = true;
    // Never from inside the caller's own start.
    QMetaObject::invokeMethod(this, [done = m_done, ok] { done(ok); }, Qt::QueuedConnection);
}

} // namespace dunmar::calls
