#include "calls/CallManager.h"

#include "calls/CallCamera.h"
#include "calls/CallMessage.h"
#include "calls/CallTones.h"
#include "calls/rtc/Rtc.h"
#include "messenger/Realtime.h"
#include "platform/Log.h"
#include "platform/Timer.h"

namespace dunmar::calls {
namespace {
QPointer<CallManager> sharedEngine;
}

CallManager *CallManager::shared()
{
    return sharedEngine;
}

void CallManager::setShared(CallManager *engine)
{
    sharedEngine = engine;
}

CallManager::CallManager(Env env, RtcFactoryMaker makeFactory, QObject *parent)
    : QObject(parent),
      m_env(std::move(env)),
      m_makeFactory(std::move(makeFactory)),
      m_outbox([this] { return m_env.connected && m_env.connected(); },
               [this](const QJsonObject &message) {
                   if (m_env.send)
                       m_env.send(message);
               }),
      m_ringTimer(new Timer(this)),
      m_connectTimer(new Timer(this)),
      m_endTimer(new Timer(this)),
      m_watchdog(new Timer(this))
{
    for (auto *timer : {m_ringTimer, m_connectTimer, m_endTimer})
        timer->setSingleShot(true);
    m_watchdog->setInterval(watchdogMs);
    connect(m_watchdog, &Timer::timeout, this, &CallManager::watch);
    if (m_env.systemUI)
        m_tones = std::make_unique<CallTones>();
    connect(this, &CallManager::ringReceived, this,
            [this](const QString &call, const QString &from, const QString &ticket, bool video) {
                handleRing(call, from, ticket, video);
            });
    connect(this, &CallManager::signalReceived, this,
            [this](const QString &from, const QJsonObject &data) { handleSignal(data, from); });
    connect(this, &CallManager::hangupReceived, this, [this](const QString &from) { handleHangup(from); });
}

CallManager::~CallManager()
{
    // Peers own connections of the factory: none may outlive it, not even
    // one removed whose deferred deletion has not run yet.
    qDeleteAll(m_peers);
    for (const QPointer<CallPeer> &peer : std::as_const(m_removedPeers))
        delete peer.data();
}

void CallManager::install(Realtime &realtime)
{
    if (m_installed)
        return;
    m_installed = true;
    QPointer<CallManager> self(this);
    realtime.setListener(QStringLiteral("calls"), [self](const QJsonObject &frame) {
        if (self)
            self->handleMessage(frame);
    });
    // The channel counts as connected from the socket's start, but frames
    // sent before its handshake are lost: a live call is put back once the
    // new socket is open.
    connect(&realtime, &Realtime::opened, this, &CallManager::reannounce);
    if (!m_env.systemUI)
        return;
    auto sync = [this] {
        if (syncWindow)
            syncWindow();
    };
    connect(this, &CallManager::phaseChanged, this, sync);
    connect(this, &CallManager::minimizedChanged, this, sync);
}

void CallManager::handleMessage(const QJsonObject &frame)
{
    const auto message = CallMessage::fromJson(frame, m_callID, m_env.device);
    if (!message)
        return;
    switch (message->type) {
    case CallMessage::Type::Ring:
        Q_EMIT ringReceived(message->call, message->from, message->ticket, message->video.value_or(false));
        break;
    case CallMessage::Type::Signal:
        Q_EMIT signalReceived(message->from, message->data);
        break;
    case CallMessage::Type::Hangup:
        Q_EMIT hangupReceived(message->from);
        break;
    case CallMessage::Type::Call:
        break;
    }
}

void CallManager::reannounce()
{
    using K = CallPhase::Kind;
    const auto k = m_phase.kind;
    if (!m_ticket || !(k == K::Outgoing || k == K::Connecting || k == K::Active))
        return;
    send(CallMessage::announce(*m_ticket, false).toJson());
}

void CallManager::send(const QJsonObject &message)
{
    m_outbox.send(message);
}

void CallManager::notice(const QString &icon, const QString &text)
{
    if (m_env.systemUI) {
        if (showNotice)
            showNotice(icon, text);
        return;
    }
    platform::log(QStringLiteral("звонок: ") + text);
}

RtcFactory *CallManager::factory()
{
    if (!m_factoryTried) {
        m_factoryTried = true;
        if (m_makeFactory)
            m_factory = m_makeFactory(m_env.audio);
    }
    return m_factory.get();
}

QList<QObject *> CallManager::peerObjects() const
{
    QList<QObject *> out;
    for (auto *peer : m_peers)
        out << peer;
    return out;
}

bool CallManager::isRecorded() const
{
    if (m_recording)
        return true;
    for (const auto *peer : m_peers)
        if (peer->recording())
            return true;
    return false;
}

std::optional<QString> CallManager::securityCode() const
{
    if (m_group || m_peers.isEmpty())
        return std::nullopt;
    return m_peers.first()->code();
}

bool CallManager::reconnecting() const
{
    for (const auto *peer : m_peers)
        if (peer->reconnecting())
            return true;
    return false;
}

CallPeer *CallManager::peer(const QString &account) const
{
    for (auto *p : m_peers)
        if (p->account() == account)
            return p;
    return nullptr;
}

QList<CallPeer *> CallManager::connectedPeers() const
{
    QList<CallPeer *> out;
    for (auto *peer : m_peers)
        if (peer->connected())
            out << peer;
    return out;
}

void CallManager::addPeer(CallPeer *peer)
{
    peer->setParent(nullptr);
    m_peers << peer;
    watchPeer(peer);
    Q_EMIT peersChanged();
    Q_EMIT isRecordedChanged();
    Q_EMIT securityCodeChanged();
    Q_EMIT peerChanged();
}

void CallManager::removePeer(CallPeer *peer)
{
    if (!m_peers.removeOne(peer))
        return;
    if (peer->pc)
        peer->pc->close();
    peer->disconnect(this);
    Q_EMIT peersChanged();
    Q_EMIT isRecordedChanged();
    Q_EMIT securityCodeChanged();
    Q_EMIT peerChanged();
    m_removedPeers.removeAll(nullptr);
    m_removedPeers << peer;
    peer->deleteLater();
}

void CallManager::watchPeer(CallPeer *peer)
{
    connect(peer, &CallPeer::recordingChanged, this, &CallManager::isRecordedChanged);
    connect(peer, &CallPeer::codeChanged, this, &CallManager::securityCodeChanged);
    for (auto change : {&CallPeer::nameChanged, &CallPeer::connectedChanged, &CallPeer::reconnectingChanged,
                        &CallPeer::recordingChanged, &CallPeer::codeChanged, &CallPeer::mediaChanged})
        connect(peer, change, this, &CallManager::peerChanged);
}

#define DUNMAR_CALL_SETTER(Name, member, Type, ...)                                                                    \
    void CallManager::set##Name(Type value)                                                                            \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        Q_EMIT __VA_ARGS__;                                                                                            \
    }

DUNMAR_CALL_SETTER(Phase, m_phase, const CallPhase &, phaseChanged())
DUNMAR_CALL_SETTER(CallID, m_callID, const std::optional<QString> &, callIDChanged())
DUNMAR_CALL_SETTER(Title, m_title, const QString &, titleChanged())
DUNMAR_CALL_SETTER(IsVideoCall, m_isVideoCall, bool, isVideoCallChanged())
DUNMAR_CALL_SETTER(CameraOn, m_cameraOn, bool, cameraOnChanged())
DUNMAR_CALL_SETTER(FrontCamera, m_frontCamera, bool, frontCameraChanged())
DUNMAR_CALL_SETTER(Speaker, m_speaker, bool, speakerChanged())
DUNMAR_CALL_SETTER(StartedAt, m_startedAt, const std::optional<QDateTime> &, startedAtChanged())
DUNMAR_CALL_SETTER(SharingScreen, m_sharingScreen, bool, sharingScreenChanged())
DUNMAR_CALL_SETTER(ScreenStarting, m_screenStarting, bool, screenStartingChanged())
DUNMAR_CALL_SETTER(Minimized, m_minimized, bool, minimizedChanged())
#undef DUNMAR_CALL_SETTER

void CallManager::setGroup(bool on)
{
    if (m_group == on)
        return;
    m_group = on;
    Q_EMIT groupChanged();
    Q_EMIT securityCodeChanged();
}

void CallManager::setRecording(bool on)
{
    if (m_recording == on)
        return;
    m_recording = on;
    Q_EMIT recordingChanged();
    Q_EMIT isRecordedChanged();
}

} // namespace dunmar::calls
