#pragma once

#include "calls/CallIceServers.h"
#include "calls/CallLog.h"
#include "calls/CallOutbox.h"
#include "calls/CallPeer.h"
#include "calls/CallPhase.h"
#include "calls/CallSignalPayload.h"
#include "calls/ScreenPicker.h"
#include "calls/rtc/CallAudio.h"
#include "meetings/Meeting.h"
#include "calls/rtc/RtcScreenCapture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVideoSink>
#include <QPointer>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar {
class Realtime;
class Timer;
}

namespace dunmar::calls {

class RtcFactory;
class CallCamera;
class CallTones;
class CallRecorder;
struct CallTicket;

// The call engine: at most one call at a time, on the main thread. It reaches
// everything outside itself through its `Env`, fixed when it is made.
class CallManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int phase READ phaseKind NOTIFY phaseChanged)
    Q_PROPERTY(QString endReason READ endReason NOTIFY phaseChanged)
    Q_PROPERTY(QString callID READ callIDText NOTIFY callIDChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool isVideoCall READ isVideoCall NOTIFY isVideoCallChanged)
    Q_PROPERTY(bool group READ group NOTIFY groupChanged)
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY cameraOnChanged)
    Q_PROPERTY(bool frontCamera READ frontCamera NOTIFY frontCameraChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(bool speaker READ speaker NOTIFY speakerChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAtValue NOTIFY startedAtChanged)
    Q_PROPERTY(QList<QObject *> peers READ peerObjects NOTIFY peersChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool sharingScreen READ sharingScreen NOTIFY sharingScreenChanged)
    Q_PROPERTY(bool screenStarting READ screenStarting NOTIFY screenStartingChanged)
    Q_PROPERTY(bool minimized READ minimized NOTIFY minimizedChanged)
    Q_PROPERTY(bool isRecorded READ isRecorded NOTIFY isRecordedChanged)
    Q_PROPERTY(QString securityCode READ securityCodeText NOTIFY securityCodeChanged)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY peerChanged)
    Q_PROPERTY(dunmar::calls::ScreenPicker *screenPicker READ screenPicker CONSTANT)

public:
    struct Reply {
        std::optional<QJsonObject> body;
        int status = 0;
    };

    struct Env {
        std::function<std::optional<QString>()> account;
        std::function<QCoro::Task<Reply>(QString operation, QJsonObject body)> request;
        std::function<void(const QJsonObject &message)> send; // at once, or lost
        std::function<bool()> connected;
        CallAudio::Source audio = CallAudio::Source::microphone();
        bool systemUI = true;
        QString device;
        std::function<void(const QString &path, double seconds)> onRecording; // optional
        // Whether the user blocked an account (the program asks its block list).
        std::function<bool(const QString &account)> blocked;
        // The call's camera over its video source; unset, the program's
        // camera (`CallCamera::create`), with systemUI only.
        std::function<std::unique_ptr<CallCamera>(std::shared_ptr<RtcVideoSource> source)> makeCamera;
    };

    // How a call ended, for its history entry.
    enum class EndKind { Ended = 1, Missed, Failed, AnsweredElsewhere, DeclinedElsewhere };

    // The history outcome of an ended call: the first rule that applies.
    struct OutcomeFacts {
        bool connected = false;  // startedAt present
        EndKind kind = EndKind::Ended;
        bool connecting = false; // the phase when the call ended
        bool outgoing = false;
        bool byUser = false;
        bool group = false;
        QStringList refused;     // the reasons of the members who refused
    };
    static CallLog::Outcome historyOutcome(const OutcomeFacts &facts);

    static constexpr qint64 ringMs = 45000;
    static constexpr qint64 endedMs = 1600;
    static constexpr qint64 connectMs = 25000;
    static constexpr qint64 freshRingMs = 60000;
    static constexpr qint64 watchdogMs = 2000;
    static constexpr qint64 lostMs = 30000;
    static constexpr qint64 restartAfterMs = 3000;

    // Makes the call's WebRTC factory from the audio source, on first use;
    // none when the library cannot be had.
    using RtcFactoryMaker = std::function<std::unique_ptr<RtcFactory>(const CallAudio::Source &source)>;

    CallManager(Env env, RtcFactoryMaker makeFactory, QObject *parent = nullptr);
    ~CallManager() override;

    const Env &env() const { return m_env; }

    // The program's one engine; none until the program made it.
    static CallManager *shared();
    static void setShared(CallManager *engine);

    // The listener "calls" on the channel, and a re-announce each time a
    // new socket of it opens; with systemUI, the window follows phase and minimised.
    // Runs once per engine.
    void install(Realtime &realtime);
    bool installed() const { return m_installed; }

    // One realtime frame of the "calls" listener.
    void handleMessage(const QJsonObject &frame);
    // The channel came back: a live call of this device puts it back in.
    void reannounce();
    // Sends now or queues in the outbox.
    void send(const QJsonObject &message);
    // The engine's one way to tell the user something; headless, a
    // diagnostics line "звонок: <text>".
    void notice(const QString &icon, const QString &text);

    // Places an outgoing call from a room; `count` includes the user.
    QCoro::Task<> start(QString room, QString title, bool video, int count);
    // An incoming ring, from the channel or a notification.
    void handleRing(const QString &call, const QString &from, const QString &ticket, bool video);
    // A call notification that arrived while the program runs.
    void ringFromNotification(const QString &call, const std::optional<QString> &ticket, bool video);
    // A tapped call notification ("call:<id>").
    void noteMissedCall(const QString &call, const std::optional<QString> &ticket, bool video);
    // The one end step of every call.
    void finish(const QString &reason, bool byUser, EndKind kind);

    // The user's answer to a ring and the end of a call.
    void accept(std::optional<bool> video = std::nullopt);
    void decline();
    void hangUp();
    void hangUpIfInCall();
    void handleSignal(const QJsonObject &data, const QString &from);
    void handleHangup(const QString &from);

    static bool isPlaceholderName(const QString &name);
    QString displayName(const QString &account) const;
    QString ownAccount() const;

    std::optional<QString> room() const { return m_room; }
    std::optional<QString> caller() const { return m_caller; }
    QStringList members() const { return m_members; }
    const QMap<QString, QString> &refused() const { return m_refused; }
    const QList<IceServer> &ice() const { return m_ice; }
    bool joinedAny() const { return m_joinedAny; }
    void setJoinedAny(bool on) { m_joinedAny = on; }

    // The factory, made on first use and kept.
    RtcFactory *factory();

    CallPhase phase() const { return m_phase; }
    int phaseKind() const { return int(m_phase.kind); }
    QString endReason() const { return m_phase.reason; }
    std::optional<QString> callID() const { return m_callID; }
    QString callIDText() const { return m_callID.value_or(QString()); }
    QString title() const { return m_title; }
    bool isVideoCall() const { return m_isVideoCall; }
    bool group() const { return m_group; }
    bool cameraOn() const { return m_cameraOn; }
    bool frontCamera() const { return m_frontCamera; }
    bool muted() const { return m_muted; }
    bool speaker() const { return m_speaker; }
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    QDateTime startedAtValue() const { return m_startedAt.value_or(QDateTime()); }
    const QList<CallPeer *> &peers() const { return m_peers; }
    QList<QObject *> peerObjects() const;
    bool recording() const { return m_recording; }
    bool sharingScreen() const { return m_sharingScreen; }
    bool screenStarting() const { return m_screenStarting; }
    bool minimized() const { return m_minimized; }
    std::optional<QString> ticket() const { return m_ticket; }

    // This side or any peer records the call.
    bool isRecorded() const;
    // The first peer's code of a one-to-one call; none in a group or alone.
    std::optional<QString> securityCode() const;
    QString securityCodeText() const { return securityCode().value_or(QString()); }
    QList<CallPeer *> connectedPeers() const;
    // Some peer lost its connection and is being reconnected.
    bool reconnecting() const;
    // The first peer of that account.
    CallPeer *peer(const QString &account) const;
    // Whether this side makes the offers to `other`: its account is the
    // lexically smaller one (code points of the NFC forms).
    static bool offersTo(const QString &own, const QString &other);
    // Joins that came before the call's media, in arrival order.
    const QList<std::pair<QString, QString>> &pendingJoins() const { return m_pendingJoins; }

    const CallOutbox &outbox() const { return m_outbox; }

    // Hooks the program fills: the app's one-line notice, and the call
    // window's follow-up of phase and minimised.
    std::function<void(const QString &icon, const QString &text)> showNotice;
    std::function<void()> syncWindow;
    // The incoming-call notification "call-<id>" and the window's request for
    // attention, both while a call rings and the window is not active.
    std::function<void(const QString &id, const QString &title, const QString &body, const QJsonObject &info)>
        postNotification;
    std::function<void()> askAttention;
    std::function<bool()> windowActive; // unset: counts as active
    // Whether the voice flow is recording; a call waits for its end.
    std::function<bool()> voiceRecording;
    // Opens the messenger on a room (a tapped notification of a missed call).
    std::function<void(const QString &room)> openRoom;
    // Known names of accounts; unset or a placeholder: "Собеседник".
    std::function<QString(const QString &account)> nameFor;
    // The slower sources a placeholder name is looked up in, in this order:
    // the cached room list's names, the back end's (none on failure), then
    // the profile cards, asked for once and read every 0.3 s for 3 s.
    struct NameSources {
        std::function<QCoro::Task<QMap<QString, QString>>()> cachedRooms;
        std::function<QCoro::Task<QMap<QString, QString>>()> backendRooms;
        std::function<void(const QString &account)> requestCard;
        std::function<QString(const QString &account)> cardName;
    };
    NameSources nameSources;
    static constexpr qint64 namePollMs = 300;
    static constexpr int namePolls = 10;

    // Mutes or unmutes the microphone and tells every peer.
    void setMuted(bool on);
    // The camera control; starting the camera and its track.
    Q_INVOKABLE void toggleCamera();
    void startCamera();
    // The own picture goes to `sink` (none: nowhere); main thread.
    Q_INVOKABLE void setLocalPreview(QVideoSink *sink);
    // The camera's report, with the call id of its start.
    void cameraFailed(const std::optional<QString> &call, bool ok);
    // The camera and its track off, without telling the peers.
    void stopCamera();
    // The camera of the call; none before its media or without one.
    CallCamera *camera() const { return m_camera.get(); }
    // The video sender's parameters: the camera's, capped, or the screen's.
    static RtcSenderParameters videoSenderParameters(bool sharingScreen, bool group);
    // The current picture (the screen while shared, else the camera) on the
    // peer's video sender, then its parameters.
    void swapVideoTrack(CallPeer *peer);
    void tuneVideoSender(CallPeer *peer);
    // The screen control, and the end of sharing (a message from the
    // capture is shown).
    Q_INVOKABLE void toggleScreenShare();
    Q_INVOKABLE void stopScreenShare() { stopScreenShare(std::nullopt); }
    void stopScreenShare(const std::optional<QString> &message);
    // The analysis control: recording on, paused, on again.
    Q_INVOKABLE void toggleRecording();
    void startRecording();
    // The recording of the current call, from its first start to the call's end.
    CallRecorder *recorder() const { return m_recorder.get(); }
    // Hands a finished call recording to the voice flow as a call titled
    // `title`; gives the meeting record made from it, none when the flow
    // refused it or only kept it for later.
    std::function<QCoro::Task<std::optional<QUuid>>(QString file, QString title)> analyzeCall;
    // A stored meeting record by its id (the program asks its meeting store).
    std::function<std::optional<Meeting>(const QUuid &id)> meetingFor;
    // Where a finished call's recording is written: a new 0600 file named
    // by a UUID in the private scratch folder; empty when none can be made.
    static QString recordingLocation();
    // The choice of what to share, shown by the call screen.
    ScreenPicker *screenPicker() const { return m_screenPicker; }
    // Makes the call's desktop capture on its first share (the program
    // fills it; unset, or none made: nothing can be shared here).
    RtcScreenCaptureMaker makeScreenCapture;

    // Field setters; each announces a change.
    void setPhase(const CallPhase &phase);
    void setCallID(const std::optional<QString> &id);
    void setTitle(const QString &title);
    void setIsVideoCall(bool on);
    void setGroup(bool on);
    void setCameraOn(bool on);
    void setFrontCamera(bool on);
    void setSpeaker(bool on);
    void setStartedAt(const std::optional<QDateTime> &at);
    void setRecording(bool on);
    void setSharingScreen(bool on);
    void setScreenStarting(bool on);
    void setMinimized(bool on);
    void setTicket(const std::optional<QString> &ticket) { m_ticket = ticket; }
    // Takes ownership of the peer; appended in creation order.
    void addPeer(CallPeer *peer);
    void removePeer(CallPeer *peer);

Q_SIGNALS:
    void phaseChanged();
    void callIDChanged();
    void titleChanged();
    void isVideoCallChanged();
    void groupChanged();
    void cameraOnChanged();
    void frontCameraChanged();
    void mutedChanged();
    void speakerChanged();
    void startedAtChanged();
    void peersChanged();
    void recordingChanged();
    void sharingScreenChanged();
    void screenStartingChanged();
    void minimizedChanged();
    void isRecordedChanged();
    void securityCodeChanged();
    // Any published value of any peer changed.
    void peerChanged();

    // What the dispatch of a realtime frame hands on.
    void ringReceived(const QString &call, const QString &from, const QString &ticket, bool video);
    void signalReceived(const QString &from, const QJsonObject &data);
    void hangupReceived(const QString &from);

private:
    void watchPeer(CallPeer *peer);
    void handleStartReply(const std::optional<QJsonObject> &body, int status, bool video);
    QCoro::Task<> answer(bool video);
    void resetCall();
    void postIncomingNotification(const QString &call, const QString &ticket, bool video);
    void addMissedEntry(const QString &call, const QString &from, const CallTicket &ticket, bool video);
    void logCall(const QString &reason, bool byUser, EndKind kind);
    void peerRefused(const QString &account, bool busy);
    void peerLeft(const QString &account);
    void sendSignal(const QString &to, const QJsonObject &data);
    // A payload of a type with no further keys, from this device.
    QJsonObject ownPayload(const QString &type) const;
    bool isMember(const QString &account) const;
    bool blocked(const QString &account) const;
    // With systemUI, looks a placeholder name up in the background.
    void startNameLookup(const QString &account);
    QCoro::Task<> lookUpName(QString account, std::optional<QString> call);
    void applyName(const QString &account, const std::optional<QString> &call, const QString &name);
    // Filled by the negotiation step: the call's local media, a peer's join,
    // offer/answer/candidate/restart handling, closing the peers' connections
    // and the audio device's permission to run.
    void setUpMedia(bool camera);
    void handlePeerJoin(const QString &account, const QString &device);
    void handleNegotiation(const QString &type, const QString &from, const QJsonObject &data);
    void closePeers();
    void setAudioAllowed(bool on);
    void sendPayload(const QString &to, CallSignalPayload payload);
    CallPeer *makePeer(const QString &account, const QString &device, bool offerer);
    void makeOffer(CallPeer *peer, bool restart);
    void offerArrived(const QString &from, const CallSignalPayload &offer);
    void answerArrived(const QString &from, const CallSignalPayload &answer);
    void iceArrived(const QString &from, const CallSignalPayload &ice);
    void drainPendingIce(CallPeer *peer);
    void localCandidate(const QString &account, const RtcCandidate &candidate);
    void flushLocalIce(CallPeer *peer);
    void peerNegotiated(CallPeer *peer);
    void broadcastMedia();
    void iceStateChanged(const QString &account, RtcIceState state);
    void restartPeer(CallPeer *peer);
    void startWatchdog();
    void watch();
    // The recording at the end of a call: finished off the main thread, then
    // handed on, analysed, or deleted when it is short.
    void handOffRecording();
    QCoro::Task<> finishRecording(std::shared_ptr<CallRecorder> recorder, QString file,
                                  std::function<void(const QString &, double)> onRecording, bool analyze,
                                  QString title, std::optional<QString> callID);
    QCoro::Task<> analyzeRecording(QString file, QString title, std::optional<QString> callID);
    // Screen sharing: the call's screen source (made on first use), the
    // capture's reports back on the main thread, the start of sharing, the
    // tracks on every peer's video sender, and the end of the call's sharing.
    std::shared_ptr<RtcVideoSource> screenSource();
    void screenShareEvent(const std::optional<QString> &call, bool started, const std::optional<QString> &message);
    void screenShareStarted();
    void swapVideoTracks(); // every peer's sender
    void endScreenShare();

    Env m_env;
    RtcFactoryMaker m_makeFactory;
    std::unique_ptr<RtcFactory> m_factory;
    bool m_factoryTried = false;
    CallOutbox m_outbox;
    bool m_installed = false;

    CallPhase m_phase;
    std::optional<QString> m_callID;
    QString m_title;
    bool m_isVideoCall = false;
    bool m_group = false;
    bool m_cameraOn = false;
    bool m_frontCamera = true;
    bool m_muted = false;
    bool m_speaker = false;
    std::optional<QDateTime> m_startedAt;
    QList<CallPeer *> m_peers; // owned
    QList<QPointer<CallPeer>> m_removedPeers; // deleted later, or with the engine
    bool m_recording = false;
    bool m_sharingScreen = false;
    bool m_screenStarting = false;
    bool m_minimized = false;
    std::optional<QString> m_ticket;

    struct LogBegan {
        QDateTime at;
        bool outgoing = false;
    };
    std::optional<LogBegan> m_logBegan;
    std::optional<QString> m_room;
    std::optional<QString> m_caller;
    QStringList m_members;
    QMap<QString, QString> m_refused; // account → "decline", "busy" or "left"
    QList<IceServer> m_ice;
    bool m_joinedAny = false;
    QSet<QString> m_finishedCalls;
    Timer *m_ringTimer = nullptr;    // owned
    Timer *m_connectTimer = nullptr; // owned
    Timer *m_endTimer = nullptr;     // owned
    Timer *m_watchdog = nullptr;     // owned
    bool m_mediaReady = false;       // the call's local audio exists
    QList<std::pair<QString, QString>> m_pendingJoins; // (account, device)
    QSet<QString> m_helloSent;       // account + device of joins answered
    std::vector<float> m_chime;      // the connected chime at 48 kHz, loaded once
    std::unique_ptr<CallTones> m_tones; // with systemUI only
    // The call's video: the camera's source and its track "v0" (enabled
    // while the camera is on), the camera, the screen-cast source, and
    // whether the camera comes back after a share.
    void releaseVideo();
    std::shared_ptr<RtcVideoSource> m_videoSource;
    bool m_videoEnabled = false;
    std::unique_ptr<CallCamera> m_camera;
    QPointer<QVideoSink> m_localPreview;
    std::shared_ptr<RtcVideoSource> m_screenSource;
    bool m_cameraBeforeScreen = false;
    std::shared_ptr<CallRecorder> m_recorder;
    std::unique_ptr<RtcScreenCapture> m_screenShare; // kept for the call
    ScreenPicker *m_screenPicker = new ScreenPicker(this);
};

} // namespace dunmar::calls
