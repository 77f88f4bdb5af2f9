#pragma once

#include "calls/rtc/Rtc.h"

#include <QMutex>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <memory>

namespace dunmar::calls {

// An I420 picture as a frame for a `VideoOutput`; `mirrored` flips it
// horizontally when shown. Invalid for a frame whose planes do not fit.
QVideoFrame toVideoFrame(const RtcVideoFrame &frame, bool mirrored = false);

// A camera frame in I420 for the library; none for a format it cannot read.
// Takes NV12, NV21, YUV420P, YV12, YUYV and UYVY as they are and anything
// else through an image.
std::optional<RtcVideoFrame> toRtcFrame(const QVideoFrame &frame, qint64 timestampUs);

// Frames from any thread into a `QVideoSink` of the main thread: at most one
// on its way at a time (a newer one replaces it), none after the sink went.
// The last frame is kept for a sink set later.
class VideoFrameRelay
{
public:
    // Main thread.
    void setSink(QVideoSink *sink);
    QVideoSink *sink() const;
    // Any thread.
    void show(const QVideoFrame &frame);

private:
    void deliverPending();

    mutable QMutex m_lock;
    QPointer<QVideoSink> m_sink;
    QVideoFrame m_last;
    bool m_queued = false;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);

public:
    ~VideoFrameRelay();
};

} // namespace dunmar::calls
