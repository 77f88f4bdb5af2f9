#pragma once

#include "chat/ChatRecordDrag.h"
#include "chatmedia/ChatVoiceRecorder.h"
#include "chatmedia/CircleRecorder.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace dunmar {

class ChatRoomModel;

// The room's recording: the hold on the record button (0.2 s held starts,
// above 70 up locks, beyond 110 left cancels, release sends, a quick click
// switches the mode with its hint), the microphone's start, the pause of a
// locked recording into a draft, continuing it, and the one finish that
// sends or throws away. Its voice and circle recorders are the room's; the
// circle's is made on its first use. Main thread only.
class ChatRoomRecording : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room")
    // "voice" or "circle" as stored under "chatRecordMode"; anything else records voice.
    Q_PROPERTY(QString recordMode READ recordMode NOTIFY recordModeChanged)
    Q_PROPERTY(bool pressing READ pressing NOTIFY stateChanged)
    Q_PROPERTY(bool holdStarted READ holdStarted NOTIFY stateChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY stateChanged)
    Q_PROPERTY(bool arming READ arming NOTIFY stateChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    Q_PROPERTY(int pressToken READ pressToken NOTIFY stateChanged)
    Q_PROPERTY(int recordGen READ recordGen NOTIFY stateChanged)
    Q_PROPERTY(QDateTime armedAt READ armedAt NOTIFY stateChanged)
    Q_PROPERTY(dunmar::ChatRecordDrag *drag READ drag CONSTANT)
    Q_PROPERTY(dunmar::chatmedia::ChatVoiceRecorder *voice READ voice NOTIFY voiceChanged)
    // The circle's recorder and whether its overlay is up (from the hold's
    // start until the circle ends or cannot start).
    Q_PROPERTY(dunmar::chatmedia::CircleRecorder *circle READ circle NOTIFY circleChanged)
    Q_PROPERTY(bool circleShown READ circleShown NOTIFY stateChanged)
    // The lock's pause shows "paused": a paused circle.
    Q_PROPERTY(bool circlePaused READ circlePaused NOTIFY stateChanged)
    // The record tooltip's text, empty while hidden, and how far above the
    // window's bottom it stands (higher while the reply bar is shown).
    Q_PROPERTY(QString recordHint READ recordHint NOTIFY recordHintChanged)
    Q_PROPERTY(double hintBottom READ hintBottom NOTIFY hintBottomChanged)
    // The composer row's slots: leading "delete" (a voice draft waits) or
    // "attach"; middle "draft", "strip" (recording) or "field"; trailing
    // "draft", "send" (text to send, nothing recording) or "record".
    Q_PROPERTY(QString leadingSlot READ leadingSlot NOTIFY slotsChanged)
    Q_PROPERTY(QString middleSlot READ middleSlot NOTIFY slotsChanged)
    Q_PROPERTY(QString trailingSlot READ trailingSlot NOTIFY slotsChanged)
public:
    static constexpr qint64 holdMs = 200;
    static constexpr qint64 hintMs = 2200;
    static constexpr double lockDistance = 70;
    static constexpr double cancelDistance = 110;

    explicit ChatRoomRecording(ChatRoomModel *room);
    ~ChatRoomRecording() override;

    // Tests: the recorder over this microphone instead of the program's.
    void useMic(std::unique_ptr<chatmedia::VoiceMic> mic);
    // Tests: this circle recorder instead of one over the program's camera.
    void useCircle(std::unique_ptr<chatmedia::CircleRecorder> circle);

    QString recordMode() const;
    bool pressing() const { return m_pressing; }
    bool holdStarted() const { return m_holdStarted; }
    bool locked() const { return m_locked; }
    bool arming() const { return m_arming; }
    bool isRecording() const;
    int pressToken() const { return m_pressToken; }
    int recordGen() const { return m_recordGen; }
    QDateTime armedAt() const { return m_armedAt; }
    ChatRecordDrag *drag() const { return m_drag; }
    chatmedia::ChatVoiceRecorder *voice() const { return m_voice.get(); }
    chatmedia::CircleRecorder *circle();
    bool circleShown() const { return m_circleShown; }
    bool circlePaused() const { return m_circle && m_circle->paused(); }
    QString recordHint() const { return m_hint.value_or(QString()); }
    double hintBottom() const;
    QString leadingSlot() const;
    QString middleSlot() const;
    QString trailingSlot() const;

    // The finger on the record button: every move from the press on, as the
    // offset from where it came down; then its release.
    Q_INVOKABLE void recordTouchChanged(double dx, double dy);
    Q_INVOKABLE void recordTouchEnded();
    // Starts a recording of that mode (the hold timer's).
    Q_INVOKABLE void beginHold(const QString &mode);
    QCoro::Task<> startHold(QString mode);
    // The lock's pause: a circle pauses or goes on; a running voice
    // recording becomes a draft.
    Q_INVOKABLE void pauseRecording();
    // "Дописать": a new segment after the draft.
    Q_INVOKABLE void continueVoiceDraft();
    QCoro::Task<> continueDraft();
    // Ends any recording of the room; send false throws it away.
    Q_INVOKABLE void finishRecording(bool send);
    Q_INVOKABLE void toggleRecordMode();
    // The screen came up: the microphone is made ready; it went: any
    // recording is thrown away and the ready microphone let go.
    void roomOpened();
    void roomClosed();
    // The application is about to lose the active state.
    void willResignActive();
    // The panel's running time: the closed segments plus the time since armedAt.
    Q_INVOKABLE double elapsed() const;
    // The microphone's level, 0 to 1.
    Q_INVOKABLE double level() const;

Q_SIGNALS:
    void recordModeChanged();
    void stateChanged();
    void voiceChanged();
    void circleChanged();
    void recordHintChanged();
    void hintBottomChanged();
    void slotsChanged();
    // The composer's field gives up the keyboard (a recording starts).
    void fieldFocusDropped();

private:
    void setPressing(bool v);
    void setHoldStarted(bool v);
    void setLocked(bool v);
    void setArming(bool v);
    void setArmedAt(const QDateTime &at);
    void setHint(std::optional<QString> hint);
    void showRecordHint();
    void holdTimerFired(int token, QString mode);
    void micNotice();
    void linkVoice();
    QCoro::Task<> startCircle(int gen);
    void circleFinished(const QStringList &files, double seconds);
    void cameraNotice(const QString &text);
    void setCircleShown(bool v);
    bool circleActive() const;

    ChatRoomModel *m_room;
    ChatRecordDrag *m_drag;
    std::unique_ptr<chatmedia::ChatVoiceRecorder> m_voice;
    std::unique_ptr<chatmedia::CircleRecorder> m_circle;
    bool m_circleShown = false;
    bool m_pressing = false;
    bool m_holdStarted = false;
    bool m_locked = false;
    bool m_arming = false;
    int m_pressToken = 0;
    int m_recordGen = 0;
    QDateTime m_armedAt;
    double m_closedSeconds = 0; // the draft's length when a segment is added
    std::optional<QString> m_hint;
    QString m_mode; // "chatRecordMode"
};

} // namespace dunmar
