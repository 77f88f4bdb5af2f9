#pragma once

#include "chatmedia/CircleCamera.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar::chatmedia {

// One circle at a time for a room: the camera made ready, takes opened and
// closed in the take writer (pause and resume), the 60 s limit, the first
// frame awaited for 4 s, the camera switched, and at the end the kept takes
// in their order with their total length, or nothing. Main thread only.
class CircleRecorder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room")
    Q_PROPERTY(bool recording READ recording NOTIFY stateChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY stateChanged)
    Q_PROPERTY(QDateTime started READ started NOTIFY stateChanged)
    Q_PROPERTY(bool front READ front NOTIFY stateChanged)
    Q_PROPERTY(bool mirrored READ mirrored NOTIFY stateChanged)
    // Takes kept since the recorder was made; it only grows.
    Q_PROPERTY(int takes READ takes NOTIFY takesChanged)
    Q_PROPERTY(bool cameraLive READ cameraLive NOTIFY stateChanged)
    Q_PROPERTY(bool flipping READ flipping NOTIFY stateChanged)
    Q_PROPERTY(bool canFlip READ canFlip NOTIFY stateChanged)
    // The last error for the user; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(dunmar::chatmedia::CircleCamera *camera READ camera CONSTANT)
public:
    // The kept take files in take order and their total seconds; empty and 0
    // when nothing remains.
    using Finished = std::function<void(QStringList files, double seconds)>;

    static constexpr double limitSeconds = 60;
    static constexpr qint64 firstFrameMs = 4000;
    static constexpr qint64 flipSettleMs = 220;
    static constexpr double shortestSeconds = 1;

    // Null: the program's camera (CircleCamera::create()).
    explicit CircleRecorder(std::unique_ptr<CircleCamera> camera = {}, QObject *parent = nullptr);
    ~CircleRecorder() override;

    bool recording() const { return m_recording; }
    bool paused() const { return m_paused; }
    QDateTime started() const { return m_started; }
    bool front() const { return m_front; }
    bool mirrored() const { return m_mirrored; }
    int takes() const { return m_takes; }
    bool cameraLive() const { return m_cameraLive; }
    bool flipping() const { return m_flipping; }
    bool canFlip() const { return m_canFlip; }
    QString error() const { return m_error.value_or(QString()); }
    CircleCamera *camera() const { return m_camera.get(); }

    // The first touch of the record button in circle mode: the camera is set
    // up (not started) when it can be.
    void warmUp();
    // The camera and the microphone made ready; false with `error` set.
    QCoro::Task<bool> prepare();
    void start(Finished finished);
    // Ends the recording: its takes handed over, or thrown away with `discard`.
    Q_INVOKABLE void finish(bool discard);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void flip();
    // The room backs out before a recording began: the camera stops,
    // `cameraLive` and `flipping` go false.
    void stopCamera();

    // The kept takes so far, in take order: the paused loop plays them.
    Q_INVOKABLE QStringList previewFiles() const;
    // The recorded time (closed + live takes) and the input level, 0 to 1.
    Q_INVOKABLE double recordedSeconds() const;
    Q_INVOKABLE double level() const;

    // Test seams. Where each take is written (none: a new circle file); and a
    // hold on each take's close result, given on the main thread the step that
    // counts it (none: counted at once).
    std::function<QString()> takeFile;
    std::function<void(std::function<void()> count)> holdClosed;

Q_SIGNALS:
    void stateChanged();
    void takesChanged();

private:
    void setError(std::optional<QString> text);
    void openTake();
    void closeLiveTake();
    void takeClosed(int index, std::optional<QString> file, double seconds);
    void wrapUp(bool discard);
    void onSinkEvent(CircleSink::Event event);
    void onRuntimeError(int code);
    void onInterrupted(int reason);

    struct Segment {
        int index = 0;
        QString file;
    };

    std::unique_ptr<CircleCamera> m_camera;
    bool m_recording = false;
    bool m_paused = false;
    QDateTime m_started;
    bool m_front = true;
    bool m_mirrored = true;
    int m_takes = 0;
    bool m_cameraLive = false;
    bool m_flipping = false;
    bool m_canFlip = false;
    std::optional<QString> m_error;
    Finished m_finished;
    QList<Segment> m_segments;
    double m_total = 0;
    int m_nextIndex = 0;
    bool m_segmentLive = false;
    int m_closing = 0;
    std::optional<bool> m_ending;
    quint64 m_run = 0; // the current recording, for its first-frame time-out
};

} // namespace dunmar::chatmedia
