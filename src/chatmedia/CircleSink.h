#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVideoFrame>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace dunmar::chatmedia {

// Receives the circle camera's frames and the microphone's buffers, decides
// which belong in the current take and writes the take ("circle-<UUID>.mp4",
// 720 × 720) on a thread of its own. Every operation is queued there in the
// order called; only shared() is read from other threads, under its lock.
class CircleSink
{
public:
    enum class Event { FirstFrame, Limit, Failed };
    // The elapsed time of a recording (closed + live) and the input level.
    struct Shared {
        double closed = 0; // seconds in the takes kept so far
        double live = 0;   // seconds of the current take
        double level = 0;  // 0 to 1
    };
    // What the sink asks of the camera that feeds it.
    struct Device {
        bool mirrored = false;
        std::function<bool()> adjustingExposure; // none: never adjusting
    };
    using Closed = std::function<void(std::optional<QString> file, double seconds)>;

    static constexpr double darkLuma = 0.07;
    static constexpr double startScreenSeconds = 0.6;
    static constexpr double settleSeconds = 0.45;
    static constexpr int queuedFramesMax = 3;
    // While a take's writer opens (its encoder starts with the first frame),
    // the frames wait rather than go.
    static constexpr int openingFramesMax = 15;

    CircleSink();
    ~CircleSink();
    CircleSink(const CircleSink &) = delete;
    CircleSink &operator=(const CircleSink &) = delete;

    // The microseconds of the clock that stamps frames and buffers.
    static qint64 nowUs();

    // Set before the first take; called on the sink's thread.
    std::function<void(Event)> onEvent;
    // The longest recording in seconds; set before the first take.
    double limit = 60;

    Shared shared() const;

    void beginTake(const QString &path);
    // The take's file and length when it was kept; otherwise no file and 0
    // (its file already removed). Called once, on the sink's thread.
    void closeTake(Closed done);
    void discardTake();
    void resetShared();
    void expectFirstFrame();
    void setDevice(Device device, bool settle);

    // Any thread. A frame that finds the queue behind is dropped.
    void pushFrame(const QVideoFrame &frame, qint64 ptsUs);
    void pushAudio(const QByteArray &data, const QAudioFormat &format, qint64 ptsUs);

    // Frames dropped because the writer was behind.
    int droppedFrames() const { return m_dropped.load(); }
    // Blocks until everything queued so far has run (tests and benchmarks).
    void waitIdle();

private:
    struct Take;
    void post(std::function<void()> work);
    void onFrame(const QVideoFrame &frame, qint64 pts);
    void onAudio(const QByteArray &data, const QAudioFormat &format, qint64 pts);
    bool createWriter();
    bool screenPasses();
    void noteEnd(qint64 t);
    void raise(Event e);
    void appendFailed();

    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread
    std::unique_ptr<Take> m_take;       // sink thread only
    mutable QMutex m_lock;
    Shared m_shared;
    std::atomic<int> m_queuedFrames = 0;
    std::atomic<bool> m_opening = false; // a take began and its writer is not open yet
    std::atomic<int> m_dropped = 0;
};

} // namespace dunmar::chatmedia
