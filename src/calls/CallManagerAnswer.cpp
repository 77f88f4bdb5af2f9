// Answering, declining and hanging up, and the other side's answers.
#include "calls/CallManager.h"

#include "calls/CallMessage.h"
#include "calls/CallRequests.h"
#include "calls/CallSignalPayload.h"
#include "calls/CallTones.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QCoreApplication>

namespace dunmar::calls {
namespace {
using K = CallPhase::Kind;
using P = CallSignalPayload;

QString tr(const char *text)
{
    return QCoreApplication::translate("CallManager", text);
}
} // namespace

QJsonObject CallManager::ownPayload(const QString &type) const
{
    auto payload = P::of(type);
    payload.device = m_env.device;
    return payload.toJson();
}

void CallManager::sendSignal(const QString &to, const QJsonObject &data)
{
    if (m_callID)
        send(CallMessage::signal(*m_callID, to, data).toJson());
}

bool CallManager::isMember(const QString &account) const
{
    return m_members.contains(account);
}

void CallManager::accept(std::optional<bool> video)
{
    if (m_phase.kind != K::Incoming)
        return;
    answer(video.value_or(m_isVideoCall));
}

QCoro::Task<> CallManager::answer(bool video)
{
    if (m_phase.kind != K::Incoming || !m_ticket || !m_callID)
        co_return;
    const auto call = *m_callID;
    const auto ticket = *m_ticket;
    m_ringTimer->stop();
    if (m_tones)
        m_tones->stop();
    setPhase({K::Connecting, {}});
    // No microphone or camera permission exists here; answering without
    // video leaves the camera off.
    QPointer<CallManager> self(this);
    Reply reply;
    if (m_env.request)
        reply = co_await m_env.request(QStringLiteral("callJoin"), callJoinBody(ticket));
    if (!self || m_callID != call || m_phase.kind != K::Connecting)
        co_return;
    const auto joined = readCallJoinReply(reply.body, reply.status);
    if (joined.error) {
        finish(*joined.error, false, EndKind::Failed);
        co_return;
    }
    m_ice = joined.ice;
    if (joined.members)
        m_members = *joined.members;
    if (joined.room)
        m_room = joined.room;
    setUpMedia(video);
    send(CallMessage::announce(ticket, false, video).toJson());
    const auto own = ownAccount();
    sendSignal(own, ownPayload(P::answered));
    for (const auto &member : m_members)
        if (member != own)
            sendSignal(member, ownPayload(P::join));
    if (m_env.systemUI)
        setSpeaker(false);
    setAudioAllowed(true);
    m_connectTimer->stop();
    QObject::disconnect(m_connectTimer, &Timer::timeout, nullptr, nullptr);
    connect(m_connectTimer, &Timer::timeout, this, [this, call] {
        if (m_phase.kind != K::Connecting)
            return;
        send(CallMessage::hangup(call).toJson());
        finish(tr("Не удалось соединиться"), false, EndKind::Failed);
    });
    m_connectTimer->start(connectMs);
}

void CallManager::decline()
{
    if (!m_callID)
        return;
    if (m_group) {
        if (m_caller)
            sendSignal(*m_caller, ownPayload(P::decline));
        sendSignal(ownAccount(), ownPayload(P::dismiss));
        return;
    }
    send(CallMessage::hangup(*m_callID).toJson());
}

void CallManager::hangUp()
{
    switch (m_phase.kind) {
    case K::Idle:
    case K::Ended:
        return;
    case K::Incoming:
        decline();
        finish(tr("Отклонён"), true, EndKind::Ended);
        return;
    default:
        break;
    }
    if (m_callID) {
        if (m_group && connectedPeers().size() >= 2) {
            const auto own = ownAccount();
            for (const auto &member : m_members)
                if (member != own)
                    sendSignal(member, ownPayload(P::leave));
        } else {
            send(CallMessage::hangup(*m_callID).toJson());
        }
    }
    finish(tr("Звонок завершён"), true, EndKind::Ended);
}

void CallManager::hangUpIfInCall()
{
    if (m_phase.live())
        hangUp();
}

void CallManager::handleSignal(const QJsonObject &data, const QString &from)
{
    const auto type = data.value(QStringLiteral("type")).toString();
    const auto device = data.value(QStringLiteral("device")).toString();
    const auto own = ownAccount();
    if (from == own) {
        if (type != P::answered && type != P::dismiss) {
            platform::log(QStringLiteral("звонок: сигнал «%1» своей учётной записи пропущен").arg(type));
            return;
        }
        if (m_phase.kind != K::Incoming || device == m_env.device)
            return;
        if (type == P::answered)
            finish(tr("Принят на другом устройстве"), false, EndKind::AnsweredElsewhere);
        else
            finish(tr("Отклонён"), false, EndKind::DeclinedElsewhere);
        return;
    }
    if (!isMember(from)) {
        platform::log(QStringLiteral("звонок: сигнал не от участника звонка пропущен"));
        return;
    }
    CallPeer *peer = nullptr;
    for (auto *p : m_peers)
        if (p->account() == from)
            peer = p;
    if (type == P::join) {
        handlePeerJoin(from, device);
    } else if (type == P::offer || type == P::answer || type == P::ice || type == P::restart) {
        handleNegotiation(type, from, data);
    } else if (type == P::decline || type == P::busy) {
        peerRefused(from, type == P::busy);
    } else if (type == P::leave) {
        peerLeft(from);
    } else if (type == P::media) {
        const auto flags = P::fromJson(data);
        if (peer && flags)
            peer->setMedia(flags->video, flags->muted, flags->screen);
    } else if (type == P::recording) {
        if (!peer)
            return;
        const bool on = data.value(QStringLiteral("on")).toBool(false);
        if (on && !peer->recording())
            notice(QStringLiteral("waveform"), peer->name() + tr(" записывает звонок для разбора"));
        peer->setRecording(on);
    }
}

void CallManager::handleHangup(const QString &from)
{
    const auto own = ownAccount();
    if (!isMember(from)) {
        platform::log(QStringLiteral("звонок: отбой не от участника звонка пропущен"));
        return;
    }
    if (from == own) {
        if (m_phase.kind == K::Incoming)
            finish(tr("Отклонён"), false, EndKind::DeclinedElsewhere);
        return;
    }
    if (m_phase.kind == K::Incoming) {
        finish(tr("Пропущенный звонок"), false, EndKind::Missed);
        return;
    }
    if (m_group) {
        reannounce();
        peerLeft(from);
        peerRefused(from, false);
        return;
    }
    finish(m_phase.kind == K::Outgoing ? tr("Отклонён") : tr("Звонок завершён"), false, EndKind::Ended);
}

void CallManager::peerRefused(const QString &account, bool busy)
{
    m_refused[account] = busy ? QStringLiteral("busy") : QStringLiteral("decline");
    if (!(m_phase.kind == K::Outgoing || m_phase.kind == K::Connecting) || !m_peers.isEmpty())
        return;
    const auto own = ownAccount();
    for (const auto &member : m_members)
        if (member != own && !m_refused.contains(member))
            return;
    if (m_callID)
        send(CallMessage::hangup(*m_callID).toJson());
    const bool anyBusy = m_refused.values().contains(QStringLiteral("busy"));
    finish(anyBusy && !m_group ? tr("Занято") : tr("Отклонён"), false, EndKind::Ended);
}

void CallManager::peerLeft(const QString &account)
{
    m_refused[account] = QStringLiteral("left");
    for (auto *peer : QList<CallPeer *>(m_peers))
        if (peer->account() == account)
            removePeer(peer);
    if (!m_peers.isEmpty())
        return;
    if (m_phase.kind == K::Connecting || m_phase.kind == K::Active) {
        if (m_callID)
            send(CallMessage::hangup(*m_callID).toJson());
        finish(tr("Звонок завершён"), false, EndKind::Ended);
    }
}

} // namespace dunmar::calls
