#pragma once

#include "calls/CallCamera.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace dunmar::calls {

// The default video input through Qt Multimedia, its frames turned into
// I420 on the thread that delivers them.
class QtCallCamera final : public CallCamera
{
    Q_OBJECT
public:
    explicit QtCallCamera(std::shared_ptr<RtcVideoSource> source, QObject *parent = nullptr);
    ~QtCallCamera() override;

    void start(bool front, bool low, Started done) override;
    void stop() override;

private:
    void frameArrived(const QVideoFrame &frame);
    void report(bool ok);

    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_frames;
    Started m_done;
    bool m_reported = false;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_lastUs = -1;
};

} // namespace dunmar::calls
