#pragma once

#include "meetings/InputLevel.h"
#include "platform/media/WavFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class QAudioSource;
class QMediaDevices;

namespace dunmar {
class Timer;
}

namespace dunmar {

// Records the default input of the sound server: every buffer goes to the
// owner (live recognition), into the WAV file when one is given (16 kHz mono
// 16-bit), and into the smoothed level. When another input becomes the
// default, the recording goes on from it into the same file; when its input
// goes away, it ends. The source runs on a thread of its own; the tap reads
// the shared state under the lock and works outside it.
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    enum class Failure { NoMicrophone, Denied, File };

    explicit AudioCapture(QObject *parent = nullptr);
    ~AudioCapture() override;

    static QString failureText(Failure f);
    // The processing format of recordings: float, 16 kHz, mono.
    static QAudioFormat targetFormat();

    // Hooks, called on the capture thread.
    std::function<void(const QByteArray &, const QAudioFormat &)> onBuffer;
    std::function<void(float)> onLevel;
    // The recording ended by itself (disk full, the input gone); on the main thread.
    std::function<void(const QString &notice)> onEnded;
    // The source's buffer in frames: how much arrives at a time. Set before start().
    int bufferFrames = 4096;

    // Starts capturing the default input, into a new WAV file when given.
    std::optional<Failure> start(const std::optional<QString> &path = std::nullopt);
    void pause();
    void resume();
    // Stops and returns the recorded length in seconds.
    double stop();

    bool isRunning() const { return m_running; }
    QAudioFormat nativeFormat() const { return m_native; }

    // Readies the file, converter and tap for buffers of `format` without
    // starting a source; start() does this first. Tests feed tap() directly.
    std::optional<Failure> arm(const std::optional<QString> &path, const QAudioFormat &format);
    // One input buffer in the native format, as the source delivers it.
    void tap(const char *data, qsizetype bytes);

private:
    void endByItself(const QString &reason);
    // On m_thread: the source of `device` in m_native into the tap.
    bool openSource(const QAudioDevice &device);
    void closeSource();
    // Goes on recording from `device`, the new default input.
    void follow(const QAudioDevice &device);

    QThread m_thread;
    std::unique_ptr<QObject> m_anchor; // lives on m_thread: where the source is made and ended
    QAudioSource *m_source = nullptr; // lives on m_thread
    bool m_running = false;           // main thread: between a start and a stop
    QIODevice *m_sink = nullptr;      // lives on m_thread
    QAudioFormat m_native;
    QByteArray m_deviceId;
    QMediaDevices *m_devices = nullptr; // watches for the input going away
    Timer *m_deviceCheck = nullptr;     // child; the device list changes without a signal at times
    void checkDevice();

    QMutex m_lock; // guards the three below against the tap
    std::shared_ptr<WavWriter> m_file;
    std::shared_ptr<SampleConverter> m_converter;
    bool m_writing = false;

    InputLevel m_level;      // tap thread only
    qint64 m_lastLevelMs = -1000000;
    bool m_endReported = false;
};

} // namespace dunmar
