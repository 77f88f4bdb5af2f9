#pragma once

#include "chatmedia/CircleCamera.h"

#include <atomic>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace dunmar::chatmedia {

// The system's cameras through Qt Multimedia: a QCamera into a QVideoSink
// whose frames go to the sink, all of it on the camera's own thread.
class QtCircleCamera final : public CircleCamera
{
public:
    explicit QtCircleCamera(QObject *parent = nullptr);
    ~QtCircleCamera() override;

    void configure(bool front, Configured done) override;
    void switchCamera(bool toFront, Switched done) override;

protected:
    bool isConfigured() const override { return m_configured.load(); }
    void startVideo() override;
    void stopVideo() override;

private:
    void useCamera(QCamera *camera, bool mirrored, bool settle);

    // These live on the camera's thread.
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_video = nullptr;
    QCamera *m_camera = nullptr;
    std::atomic<bool> m_configured = false;
    bool m_both = false;
    bool m_mirrored = true;
    bool m_wanted = false; // started and not stopped: going inactive is an interruption
};

} // namespace dunmar::chatmedia
