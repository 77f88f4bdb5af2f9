#pragma once

#include "calls/CallVideoFrame.h"
#include "calls/rtc/Rtc.h"

#include <QCameraFormat>
#include <QObject>
#include <QVideoSink>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar::calls {

// The camera of a call: frames into the call's video source, and the same
// frames mirrored into the local preview. Made on the main thread, where its
// completions run.
class CallCamera : public QObject
{
    Q_OBJECT
public:
    // True once the camera runs; false when it cannot start, or when it
    // stops by itself later.
    using Started = std::function<void(bool ok)>;

    explicit CallCamera(std::shared_ptr<RtcVideoSource> source, QObject *parent = nullptr);
    ~CallCamera() override;

    // The program's camera over `source`: the default video input, or the
    // synthetic one of the test builds when DUNMAR_CAMERA is "synthetic".
    static std::unique_ptr<CallCamera> create(std::shared_ptr<RtcVideoSource> source);

    // `front` is taken and not used: the camera is the default input.
    // `low` asks for 640 × 480 instead of 1280 × 720.
    virtual void start(bool front, bool low, Started done) = 0;
    virtual void stop() = 0;

    // Where the own picture is shown (none: nowhere); it shows the last
    // frame at once. Main thread.
    void setPreview(QVideoSink *sink);
    QVideoSink *preview() const { return m_preview.sink(); }

    // The capture format nearest to `minSize` at up to 30 frames a second:
    // formats smaller than it, without a rate range reaching 24, are left
    // out; then the same shape, the smaller area, the planar formats and 30
    // a second reached win, in that order, the earlier on a tie. The frame
    // rate is 30 held within the format's range.
    struct Offer {
        QSize size;
        double minRate = 0, maxRate = 0;
        QVideoFrameFormat::PixelFormat pixels = QVideoFrameFormat::Format_Invalid;
    };
    struct Choice {
        int index = -1; // into the offers
        double frameRate = 30;
    };
    static std::optional<Choice> bestFormat(const QList<Offer> &offers, QSize minSize);
    static Offer offerOf(const QCameraFormat &format);

protected:
    // Any thread: one camera frame for the source and the preview.
    void deliver(const RtcVideoFrame &frame);
    // Any thread: the preview's mirrored picture forgotten (after a stop).
    void forgetPreview();

private:
    std::shared_ptr<RtcVideoSource> m_source;
    VideoFrameRelay m_preview;
};

} // namespace dunmar::calls
