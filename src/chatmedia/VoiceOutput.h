#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QAudioSink;
class QIODevice;

namespace dunmar::chatmedia {

class StretchDevice;

// Plays one voice file to the sound server's default output at 1×, 1.5× or
// 2× with the pitch kept: the file is decoded off the main thread, then
// read through a TimeStretch into a 16 kHz mono QAudioSink. Times are in
// seconds of the file's own time. Main thread only.
class VoiceOutput : public QObject
{
    Q_OBJECT
public:
    explicit VoiceOutput(QObject *parent = nullptr);
    ~VoiceOutput() override;

    // Decodes the file: loaded() or failed() follows; a later open() drops
    // the earlier file's answer.
    void open(const QString &path);
    bool isLoaded() const { return bool(m_samples); }
    // Starts or resumes; asked before loaded(), it starts on it. False when
    // the sound server takes no output.
    bool play();
    void pause();
    // Silent and back at the start; the file stays open.
    void stop();
    bool isPlaying() const { return m_wanted; }
    // Heard within about 100 ms while playing.
    void setRate(double rate);
    double position() const;
    double duration() const;
    void seek(double seconds);

Q_SIGNALS:
    void loaded();
    void failed();
    // The server took the first samples: the sound is heard from now on.
    void begun();
    // The last sample was heard; the place stays at the end.
    void ended();
    // About every 50 ms while playing.
    void positionChanged();

private:
    bool startSink();
    void closeSink();
    void feed();

    int m_opening = 0;
    std::shared_ptr<const std::vector<float>> m_samples;
    std::unique_ptr<StretchDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_push = nullptr; // the sink's own, while it is open
    QByteArray m_chunk;
    qint64 m_written = 0; // bytes handed to the sink since it opened
    qint64 m_sound = 0;   // of them, up to the last sample of the file
    bool m_begun = false;
    qsizetype m_bytesPerSample = 2;
    double m_rate = 1.0;
    bool m_wanted = false;
    QTimer m_tick;
    QTimer m_feed;
};

} // namespace dunmar::chatmedia
