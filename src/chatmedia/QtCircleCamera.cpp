#include "chatmedia/QtCircleCamera.h"

#include "platform/Log.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace dunmar::chatmedia {

QtCircleCamera::QtCircleCamera(QObject *parent) : CircleCamera(parent) {}

QtCircleCamera::~QtCircleCamera()
{
    endThread([this] {
        delete m_camera;
        delete m_video;
        delete m_session;
    });
}

void QtCircleCamera::useCamera(QCamera *camera, bool mirrored, bool settle)
{
    const bool active = m_camera && m_camera->isActive();
    if (m_camera)
        QObject::disconnect(m_camera, nullptr, threadContext(), nullptr);
    delete m_camera;
    m_camera = camera;
    m_mirrored = mirrored;
    m_session->setCamera(camera);
    // A camera that fails or goes inactive on its own stops the recording's picture.
    QObject::connect(camera, &QCamera::errorOccurred, threadContext(), [this](QCamera::Error error) {
        if (error == QCamera::NoError)
            return;
        m_wanted = false;
        reportRuntimeError(int(error));
    });
    QObject::connect(camera, &QCamera::activeChanged, threadContext(), [this](bool active) {
        if (!active && m_wanted) {
            m_wanted = false;
            reportInterrupted(-1);
        }
    });
    if (active)
        camera->start();
    sink().setDevice(CircleSink::Device{mirrored, {}}, settle);
}

void QtCircleCamera::configure(bool front, Configured done)
{
    post([this, front, done = std::move(done)] {
        if (m_configured) {
            if (done)
                done(true, m_both, m_mirrored);
            return;
        }
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (inputs.isEmpty()) {
            platform::log(QStringLiteral("запись: кружок: камера не подключилась"));
            if (done)
                done(false, false, false);
            return;
        }
        // The front camera is the first input; without a back one, the first.
        const int index = front || inputs.size() < 2 ? 0 : 1;
        if (!m_session) {
            m_session = new QMediaCaptureSession(threadContext());
            m_video = new QVideoSink(threadContext());
            m_session->setVideoSink(m_video);
            QObject::connect(m_video, &QVideoSink::videoFrameChanged, threadContext(),
                             [this](const QVideoFrame &frame) { deliverFrame(frame, CircleSink::nowUs()); },
                             Qt::DirectConnection);
        }
        useCamera(new QCamera(inputs[index]), index == 0, false);
        m_both = inputs.size() >= 2;
        m_configured = true;
        if (done)
            done(true, m_both, m_mirrored);
    });
}

void QtCircleCamera::startVideo()
{
    post([this] {
        m_wanted = true;
        if (m_camera && !m_camera->isActive())
            m_camera->start();
    });
}

void QtCircleCamera::stopVideo()
{
    post([this] {
        m_wanted = false;
        if (m_camera)
            m_camera->stop();
    });
}

void QtCircleCamera::switchCamera(bool toFront, Switched done)
{
    post([this, toFront, done = std::move(done)] {
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        const int index = toFront ? 0 : 1;
        if (!m_session || index >= inputs.size()) {
            if (done)
                done(false);
            return;
        }
        useCamera(new QCamera(inputs[index]), toFront, true);
        if (done)
            done(true);
    });
}

} // namespace dunmar::chatmedia
