#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace dunmar {

class AudioCapture;
class Navigation;
class ProjectStore;
class Timer;

// Records a voice memo for one card into the attachments folder (16 kHz mono
// WAV). A take of at least one second joins the card on stop, or when the
// device ends it; a shorter one, or one still running when the editor
// closes, is deleted.
class VoiceMemoRecorder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY appChanged)
    Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY appChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QString elapsed READ elapsed NOTIFY elapsedChanged)
public:
    explicit VoiceMemoRecorder(QObject *parent = nullptr);
    ~VoiceMemoRecorder() override;

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    QString projectId() const;
    void setProjectId(const QString &id);
    QString cardId() const;
    void setCardId(const QString &id);
    bool recording() const { return m_recording; }
    QString elapsed() const;

    // Starts a take from the sound server's default input; false (with a
    // notice) when it cannot.
    Q_INVOKABLE bool start();
    // Ends the take: kept when it is long enough.
    Q_INVOKABLE void stop();
    // Ends the take and deletes it.
    Q_INVOKABLE void discard();

    // For tests: a take fed through `capture()->tap` in `format`, no source.
    bool startArmed(const QAudioFormat &format);
    AudioCapture *capture() const { return m_capture.get(); }

    // A take is kept from one second on.
    static bool keeps(double seconds) { return seconds >= 1.0; }

Q_SIGNALS:
    void appChanged();
    void recordingChanged();
    void elapsedChanged();

private:
    bool begin(const std::function<bool(const QString &path)> &open);
    void finish(double seconds, const QString &ended = {});
    void setRecording(bool recording);

    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    QUuid m_projectId;
    QUuid m_cardId;
    std::unique_ptr<AudioCapture> m_capture;
    Timer *m_tick = nullptr;
    QUuid m_take;
    QString m_path;
    qint64 m_startedMs = 0;
    bool m_recording = false;
};

} // namespace dunmar
