#pragma once

#include "chatmedia/CircleSink.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVideoSink>

#include <atomic>
#include <functional>
#include <memory>

namespace dunmar {
class AudioCapture;
}

namespace dunmar::chatmedia {

// The capture of circle recording: a camera and the microphone, both feeding
// the circle take writer (`sink()`). The front camera is the first video
// input, the back one any other; the picture of the front camera is
// mirrored. Camera work runs on a thread of its own; completions are called
// there and their receivers hop to their own thread.
class CircleCamera : public QObject
{
    Q_OBJECT
public:
    // ok, both (a front and a back camera exist), mirrored.
    using Configured = std::function<void(bool ok, bool both, bool mirrored)>;
    using Switched = std::function<void(bool ok)>;

    explicit CircleCamera(QObject *parent = nullptr);
    ~CircleCamera() override;

    // The camera of this program: the system's, or the synthetic one of the
    // test builds when DUNMAR_CAMERA is "synthetic".
    static std::unique_ptr<CircleCamera> create(QObject *parent = nullptr);

    CircleSink &sink() { return m_sink; }

    // Sets the camera up once; a second call answers with what was set up.
    virtual void configure(bool front, Configured done) = 0;
    // Starts the camera and the microphone; the sink expects its first frame.
    void startRunning();
    void stopRunning();
    virtual void switchCamera(bool toFront, Switched done) = 0;

    // The live picture also goes to `preview` (a view's sink on the main
    // thread), at most one frame on its way at a time; null stops it.
    Q_INVOKABLE void setPreview(QVideoSink *preview);

Q_SIGNALS:
    // The camera stopped by itself (on this object's thread, after it counts
    // as stopped): with an error, or taken away while running (-1: no reason known).
    void runtimeError(int code);
    void interrupted(int reason);

protected:
    // Runs `work` on the camera's thread, in the order posted.
    void post(std::function<void()> work);
    // Runs `last` on the camera's thread, waits for it and ends the thread;
    // a camera's destructor ends with it, so that its thread's objects go there.
    void endThread(std::function<void()> last);
    QObject *threadContext() const { return m_context.get(); }
    // Any thread: a camera frame for the sink and the preview.
    void deliverFrame(const QVideoFrame &frame, qint64 ptsUs);
    // Any thread: whether configure succeeded.
    virtual bool isConfigured() const = 0;
    virtual void startVideo() = 0;
    virtual void stopVideo() = 0;
    // Any thread: the picture stopped by itself; the camera counts as stopped
    // and says so through runtimeError or interrupted.
    void reportRuntimeError(int code);
    void reportInterrupted(int reason);

private:
    // Any thread: on this object's thread the camera counts as stopped, then `say` tells so.
    void reportStopped(std::function<void()> say);

    CircleSink m_sink;
    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread
    std::unique_ptr<AudioCapture> m_microphone;
    bool m_running = false;
    QMutex m_previewLock;
    QPointer<QVideoSink> m_preview;
    std::shared_ptr<std::atomic<bool>> m_previewBusy = std::make_shared<std::atomic<bool>>(false);
};

} // namespace dunmar::chatmedia
