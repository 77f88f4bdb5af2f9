#pragma once

#include "chatmedia/VoiceMic.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar::chatmedia {

// What a finished recording hands the room: the first file, the whole
// length and, for several segments, the step that joins them before the
// send. The step gives the file to send, or none when the join failed (the
// send then fails and every segment stays for the retry).
struct VoiceTake {
    QString path;
    double duration = 0;
    QStringList segments; // every file of the take, first included
    std::function<QCoro::Task<std::optional<QString>>()> prepare; // empty for one segment
};

// The voice messages of one room screen: segments recorded, paused into a
// draft, continued, joined, taken or dropped. Main thread only.
class ChatVoiceRecorder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room")
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(QUrl draft READ draft NOTIFY draftChanged)
    Q_PROPERTY(QDateTime started READ started WRITE setStarted NOTIFY startedChanged)
public:
    // mic: null makes the program's own microphone.
    explicit ChatVoiceRecorder(std::unique_ptr<VoiceMic> mic = {}, QObject *parent = nullptr);
    ~ChatVoiceRecorder() override;

    bool recording() const { return m_recording; }
    bool paused() const { return m_paused; }
    QUrl draft() const { return m_draft; }
    QDateTime started() const { return m_started; }
    void setStarted(const QDateTime &at);
    VoiceMic &mic() const { return *m_mic; }

    void warmUp();
    void arm(bool playbackActive);
    QCoro::Task<bool> start();
    QCoro::Task<> finish();
    QCoro::Task<bool> resume();
    std::optional<VoiceTake> stopAndTake(bool discard);
    void discardDraft();
    // Seconds recorded so far, the live segment included.
    Q_INVOKABLE double elapsed() const;
    // The microphone's level while recording, else 0.
    Q_INVOKABLE double level() const;

Q_SIGNALS:
    void recordingChanged();
    void pausedChanged();
    void draftChanged();
    void startedChanged();
    // The input stopped by itself: the recording became a draft.
    void interrupted();

private:
    // Stops the live segment into the finished ones.
    void endLiveSegment();
    void setRecording(bool on);
    void setPaused(bool on);
    void setDraft(const QUrl &draft);
    QCoro::Task<> finishByItself();

    std::unique_ptr<VoiceMic> m_mic;
    bool m_recording = false;
    bool m_paused = false;
    QUrl m_draft;
    QDateTime m_started;
    std::optional<QString> m_url;
    std::optional<qint64> m_liveSinceMs;
    QStringList m_segments;
    double m_segmentsDuration = 0;
};

} // namespace dunmar::chatmedia
