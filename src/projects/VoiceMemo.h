#pragma once

#include "meetings/AudioCapture.h"
#include "projects/Project.h"

#include <QAudioFormat>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace dunmar {

class M4aWriter;
class SampleConverter;

// Records one spoken memo at a time as "<id>.m4a" (AAC) in a folder and
// hands it back on stop as a voice attachment; a take under one second is
// deleted. It never touches the store: the caller decides what the memo
// becomes.
class VoiceMemo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each attachments section owns its own")
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QDateTime started READ started NOTIFY recordingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit VoiceMemo(QObject *parent = nullptr);
    ~VoiceMemo() override;

    bool recording() const { return m_recording; }
    QDateTime started() const { return m_started; }
    QString error() const { return m_error; }
    QUuid id() const { return m_id; }

    // Starts a take from the sound server's default input into `folder`;
    // a failure shows in `error`.
    void start(const QString &folder);
    // Ends the take: the memo when it lasted at least a second, else none
    // (its file deleted). Without a take: none, nothing changes.
    std::optional<Project::Attachment> stop();

    // For tests: a take fed through `capture()->tap` in `format`, no source.
    bool startArmed(const QString &folder, const QAudioFormat &format);
    AudioCapture *capture() const { return m_capture.get(); }

    static bool keeps(double seconds) { return seconds >= 1.0; }

Q_SIGNALS:
    void recordingChanged();
    void errorChanged();
    // The device ended the take by itself; `memo` is what stop() gave.
    void endedByItself(const std::optional<dunmar::Project::Attachment> &memo, const QString &reason);

private:
    bool begin(const QString &folder, const std::function<std::optional<AudioCapture::Failure>()> &open);
    void setError(const QString &error);
    void feed(const QByteArray &data, const QAudioFormat &format);

    std::unique_ptr<AudioCapture> m_capture;
    QMutex m_lock; // guards the writer and converter against the capture thread
    std::unique_ptr<M4aWriter> m_writer;
    std::unique_ptr<SampleConverter> m_converter;
    QAudioFormat m_converterFormat;
    bool m_writeFailed = false;
    QUuid m_id;
    QString m_path;
    QDateTime m_started;
    QString m_error;
    bool m_recording = false;
};

} // namespace dunmar
