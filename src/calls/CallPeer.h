#pragma once

#include "calls/CallSignalPayload.h"
#include "calls/CallVideoFrame.h"
#include "calls/rtc/Rtc.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVideoSink>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dunmar::calls {

// One remote device in a call: who it is, what the screens show of it, and
// the engine's connection to it.
class CallPeer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString account READ account CONSTANT)
    Q_PROPERTY(QString device READ device CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QString code READ codeText NOTIFY codeChanged)
    Q_PROPERTY(bool videoOn READ videoOn NOTIFY mediaChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mediaChanged)
    Q_PROPERTY(bool screen READ screen NOTIFY mediaChanged)
public:
    CallPeer(QString account, QString device, QString name, QObject *parent = nullptr);
    ~CallPeer() override;

    QString account() const { return m_account; }
    QString device() const { return m_device; }
    QString name() const { return m_name; }
    bool connected() const { return m_connected; }
    bool reconnecting() const { return m_reconnecting; }
    bool recording() const { return m_recording; }
    std::optional<QString> code() const { return m_code; }
    QString codeText() const { return m_code.value_or(QString()); }
    bool videoOn() const { return m_videoOn; }
    bool muted() const { return m_muted; }
    bool screen() const { return m_screen; }

    void setName(const QString &name);
    void setConnected(bool connected);
    void setReconnecting(bool reconnecting);
    void setRecording(bool recording);
    void setCode(const std::optional<QString> &code);
    // The flags of the peer's last "media" signal.
    void setMedia(bool videoOn, bool muted, bool screen);
    // Where the peer's picture is shown (none: nowhere); main thread. Of the
    // views that asked and have neither given it up nor gone, the last one
    // to ask shows it.
    Q_INVOKABLE void setVideoOutput(QVideoSink *sink);
    // The view of `sink` gives the picture up.
    void releaseVideoOutput(QVideoSink *sink);
    QVideoSink *videoOutput() const { return m_videoOutput; }
    // The peer's remote frames, from the library's thread, into the video output.
    std::shared_ptr<VideoFrameRelay> remoteVideo = std::make_shared<VideoFrameRelay>();

    // The engine's side of the pair, not shown.
    std::unique_ptr<RtcConnection> pc; // none for a peer without a connection
    bool offerer = false;              // this side makes every offer of the pair
    QDateTime createdAt;
    std::vector<RtcCandidate> pendingIce;  // remote, until the remote description
    QList<CallSignalPayload> localIce;     // local, until our description went out
    bool hasRemote = false;
    bool described = false;
    std::optional<QDateTime> lostAt;

Q_SIGNALS:
    void nameChanged();
    void connectedChanged();
    void reconnectingChanged();
    void recordingChanged();
    void codeChanged();
    void mediaChanged();

private:
    QString m_account;
    QString m_device;
    QString m_name;
    bool m_connected = false;
    bool m_reconnecting = false;
    bool m_recording = false;
    std::optional<QString> m_code;
    bool m_videoOn = false;
    bool m_muted = false;
    bool m_screen = false;
    QPointer<QVideoSink> m_videoOutput;
    QList<QPointer<QVideoSink>> m_asking; // oldest first

    void applyVideoOutput();
};

} // namespace dunmar::calls
