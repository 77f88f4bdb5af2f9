// Placing, ringing and ending calls.
#include "calls/CallManager.h"

#include "calls/CallMessage.h"
#include "calls/CallRequests.h"
#include "calls/CallTicket.h"
#include "calls/CallTones.h"
#include "calls/rtc/Rtc.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QCoreApplication>

namespace dunmar::calls {
namespace {
using K = CallPhase::Kind;

QString tr(const char *text)
{
    return QCoreApplication::translate("CallManager", text);
}

// The ring's issue time: the ticket expires three hours after it.
QDateTime issuedAt(const CallTicket &ticket)
{
    return QDateTime::fromMSecsSinceEpoch(ticket.expiryMs - 10800LL * 1000, QTimeZone::utc());
}

void restart(Timer *timer, qint64 ms, QObject *context, std::function<void()> fn)
{
    timer->stop();
    QObject::disconnect(timer, &Timer::timeout, nullptr, nullptr);
    QObject::connect(timer, &Timer::timeout, context, std::move(fn));
    timer->start(ms);
}
} // namespace

QString CallManager::ownAccount() const
{
    return m_env.account ? m_env.account().value_or(QString()) : QString();
}

bool CallManager::isPlaceholderName(const QString &name)
{
    const auto trimmed = name.trimmed();
    return trimmed.isEmpty() || trimmed == QStringLiteral("Собеседник") || trimmed == tr("Собеседник");
}

QString CallManager::displayName(const QString &account) const
{
    if (nameFor && !account.isEmpty()) {
        const auto name = nameFor(account);
        if (!isPlaceholderName(name))
            return name;
    }
    return tr("Собеседник");
}

void CallManager::startNameLookup(const QString &account)
{
    if (!m_env.systemUI || account.isEmpty() || !isPlaceholderName(displayName(account)))
        return;
    QCoro::connect(lookUpName(account, m_callID), this, [] {});
}

QCoro::Task<> CallManager::lookUpName(QString account, std::optional<QString> call)
{
    QPointer<CallManager> self(this);
    const auto usable = [&](const QMap<QString, QString> &names) {
        const auto name = names.value(account);
        return isPlaceholderName(name) ? QString() : name;
    };
    using RoomNames = std::function<QCoro::Task<QMap<QString, QString>>()>;
    const QList<const RoomNames *> roomSources{&nameSources.cachedRooms, &nameSources.backendRooms};
    for (const RoomNames *rooms : roomSources) {
        if (!*rooms)
            continue;
        const auto name = usable(co_await (*rooms)());
        if (!self)
            co_return;
        if (!name.isEmpty()) {
            applyName(account, call, name);
            co_return;
        }
    }
    if (!nameSources.requestCard || !nameSources.cardName)
        co_return;
    nameSources.requestCard(account);
    for (int i = 0; i < namePolls; ++i) {
        if (m_callID != call)
            co_return;
        co_await sleepFor(namePollMs);
        if (!self)
            co_return;
        const auto name = nameSources.cardName(account);
        if (!isPlaceholderName(name)) {
            applyName(account, call, name);
            co_return;
        }
    }
}

void CallManager::applyName(const QString &account, const std::optional<QString> &call, const QString &name)
{
    if (m_callID != call)
        return;
    setTitle(m_group ? name + tr(" · групповой звонок") : name);
    for (auto *peer : m_peers)
        if (peer->account() == account)
            peer->setName(name);
}

bool CallManager::blocked(const QString &account) const
{
    return m_env.blocked && m_env.blocked(account);
}

CallLog::Outcome CallManager::historyOutcome(const OutcomeFacts &f)
{
    using O = CallLog::Outcome;
    if (f.connected || f.kind == EndKind::AnsweredElsewhere)
        return O::Answered;
    if (f.connecting || f.kind == EndKind::Failed)
        return O::Failed;
    if (f.outgoing) {
        if (f.refused.isEmpty())
            return f.kind == EndKind::Ended && !f.byUser ? O::Declined : O::Missed;
        return f.refused.contains(QStringLiteral("busy")) && !f.group ? O::Busy : O::Declined;
    }
    return f.byUser || f.kind == EndKind::DeclinedElsewhere ? O::Declined : O::Missed;
}

QCoro::Task<> CallManager::start(QString room, QString title, bool video, int count)
{
    if (m_phase.kind != K::Idle) {
        notice(QStringLiteral("phone.fill"), tr("Уже идёт звонок"));
        co_return;
    }
    if (count > 4) {
        notice(QStringLiteral("person.3.fill"), tr("В группе звонок — до 4 человек"));
        co_return;
    }
    if (m_env.systemUI && voiceRecording && voiceRecording()) {
        notice(QStringLiteral("mic.fill"), tr("Сначала остановите запись"));
        co_return;
    }
    // No microphone or camera permission exists here: a video call starts
    // its camera, and one that cannot run says "Камера не найдена".
    resetCall();
    m_logBegan = LogBegan{Clock::instance().now(), true};
    setTitle(title);
    m_room = room;
    setIsVideoCall(video);
    setGroup(count > 2);
    setPhase({K::Outgoing, {}});
    QPointer<CallManager> self(this);
    Reply reply;
    if (m_env.request)
        reply = co_await m_env.request(QStringLiteral("callStart"), callStartBody(room, video));
    if (!self)
        co_return;
    handleStartReply(reply.body, reply.status, video);
}

void CallManager::handleStartReply(const std::optional<QJsonObject> &body, int status, bool video)
{
    const auto own = ownAccount();
    const auto reply = readCallStartReply(body, status, own);
    if (reply.error) {
        const auto error = body ? body->value(QStringLiteral("error")).toString() : QString();
        platform::log(QStringLiteral("звонок: не начался — %1 %2").arg(status).arg(error));
        finish(*reply.error, false, EndKind::Failed);
        return;
    }
    if (m_phase.kind != K::Outgoing) {
        if (m_env.send) {
            m_env.send(CallMessage::announce(reply.ticket, false).toJson());
            m_env.send(CallMessage::hangup(reply.call).toJson());
        }
        return;
    }
    setCallID(reply.call);
    m_ticket = reply.ticket;
    m_caller = own;
    m_members = reply.members;
    setGroup(m_members.size() > 2);
    m_ice = reply.ice;
    if (!m_group) {
        for (const auto &member : m_members) {
            if (member == own)
                continue;
            if (isPlaceholderName(m_title) && !isPlaceholderName(displayName(member)))
                setTitle(displayName(member));
            if (isPlaceholderName(m_title))
                startNameLookup(member);
            break;
        }
    }
    if (m_members.size() >= 5) {
        send(CallMessage::announce(reply.ticket, false).toJson());
        send(CallMessage::hangup(reply.call).toJson());
        finish(tr("В группе звонок — до 4 человек"), false, EndKind::Ended);
        return;
    }
    setUpMedia(video);
    send(CallMessage::announce(reply.ticket, true, video).toJson());
    platform::log(QStringLiteral("звонок: вызываю %1 чел.%2")
                      .arg(m_members.size() - 1)
                      .arg(video ? QStringLiteral(", видео") : QString()));
    setSpeaker(false);
    setAudioAllowed(true);
    if (m_tones && m_phase.kind == K::Outgoing && !m_joinedAny)
        m_tones->play(CallTones::Kind::Ringback);
    const auto call = reply.call;
    restart(m_ringTimer, ringMs, this, [this, call] {
        if (m_phase.kind != K::Outgoing || m_joinedAny)
            return;
        send(CallMessage::hangup(call).toJson());
        finish(tr("Нет ответа"), false, EndKind::Missed);
    });
}

void CallManager::handleRing(const QString &call, const QString &from, const QString &ticket, bool video)
{
    const auto own = ownAccount();
    if (ticket.isEmpty() || from == own || m_finishedCalls.contains(call) || m_callID == call)
        return;
    if (blocked(from)) {
        platform::log(QStringLiteral("звонок: вызов от заблокированного собеседника пропущен"));
        return;
    }
    if (m_phase.live()) {
        if (m_env.send)
            m_env.send(CallMessage::signal(call, from,
                                           QJsonObject{{QStringLiteral("type"), QStringLiteral("busy")},
                                                       {QStringLiteral("device"), m_env.device}})
                           .toJson());
        return;
    }
    QStringList members{own, from};
    std::optional<QString> room;
    if (const auto parsed = parseCallTicket(ticket)) {
        members = parsed->members;
        room = parsed->room;
        if (members.size() > 4)
            return;
    }
    m_endTimer->stop();
    resetCall();
    m_logBegan = LogBegan{Clock::instance().now(), false};
    setCallID(call);
    m_ticket = ticket;
    m_caller = from;
    m_members = members;
    m_room = room;
    setGroup(members.size() > 2);
    setIsVideoCall(video);
    setTitle(displayName(from) + (m_group ? tr(" · групповой звонок") : QString()));
    setPhase({K::Incoming, {}});
    platform::log(QStringLiteral("звонок: входящий") + (video ? QStringLiteral(" видео") : QString()));
    startNameLookup(from);
    if (m_env.systemUI) {
        if (m_tones)
            m_tones->play(CallTones::Kind::Ringtone);
        if (windowActive && !windowActive()) {
            postIncomingNotification(call, ticket, video);
            if (askAttention)
                askAttention();
        }
    }
    restart(m_ringTimer, ringMs, this, [this] {
        if (m_phase.kind == K::Incoming)
            finish(tr("Пропущенный звонок"), false, EndKind::Missed);
    });
}

void CallManager::postIncomingNotification(const QString &call, const QString &ticket, bool video)
{
    if (!postNotification)
        return;
    postNotification(QStringLiteral("call-") + call, m_title, video ? tr("Видеозвонок") : tr("Звонок"),
                     QJsonObject{{QStringLiteral("open"), QStringLiteral("call:") + call},
                                 {QStringLiteral("ticket"), ticket},
                                 {QStringLiteral("video"), video}});
}

void CallManager::ringFromNotification(const QString &call, const std::optional<QString> &ticket, bool video)
{
    const auto parsed = ticket ? parseCallTicket(*ticket) : std::nullopt;
    if (!parsed)
        return;
    const auto from = parsed->members.value(0);
    if (from == ownAccount())
        return;
    if (issuedAt(*parsed).msecsTo(Clock::instance().now()) < freshRingMs)
        handleRing(call, from, *ticket, video);
}

void CallManager::noteMissedCall(const QString &call, const std::optional<QString> &ticket, bool video)
{
    const auto parsed = ticket ? parseCallTicket(*ticket) : std::nullopt;
    if (!parsed)
        return;
    if (m_callID == call) {
        setMinimized(false);
        return;
    }
    // A call that ended here is over however fresh its ring: the tap leads to
    // its room, and the history has it already.
    if (m_finishedCalls.contains(call)) {
        if (m_env.systemUI && parsed->room && openRoom)
            openRoom(*parsed->room);
        return;
    }
    const auto from = parsed->members.value(0);
    const auto issued = issuedAt(*parsed);
    if (issued.msecsTo(Clock::instance().now()) <= freshRingMs) {
        handleRing(call, from, *ticket, video);
        return;
    }
    notice(QStringLiteral("phone.arrow.down.left"), tr("Пропущенный звонок: ") + displayName(from));
    if (!m_env.systemUI)
        return;
    addMissedEntry(call, from, *parsed, video);
    if (parsed->room && openRoom)
        openRoom(*parsed->room);
}

void CallManager::addMissedEntry(const QString &call, const QString &from, const CallTicket &ticket, bool video)
{
    auto *log = CallLog::shared();
    if (!log)
        return;
    for (const auto &entry : log->entries())
        if (entry.callID == call)
            return;
    CallLog::Entry entry;
    entry.callID = call;
    if (!from.isEmpty())
        entry.peers = {from};
    entry.name = displayName(from);
    entry.room = ticket.room;
    entry.video = video;
    entry.group = ticket.members.size() > 2;
    entry.startedAt = issuedAt(ticket);
    entry.outcome = CallLog::Outcome::Missed;
    log->add(entry);
}

void CallManager::resetCall()
{
    setCallID(std::nullopt);
    m_ticket.reset();
    m_room.reset();
    m_caller.reset();
    m_members.clear();
    m_outbox.reset();
    m_refused.clear();
    m_joinedAny = false;
    m_pendingJoins.clear();
    m_helloSent.clear();
    setStartedAt(std::nullopt);
    if (m_muted) {
        m_muted = false;
        Q_EMIT mutedChanged();
    }
    setSpeaker(false);
    setRecording(false);
    if (m_recorder && m_factory) // normally handed off already by the end step
        m_factory->audio().setRecorder(nullptr);
    m_recorder.reset();
    setMinimized(false);
    setFrontCamera(true);
    m_cameraBeforeScreen = false;
}

void CallManager::finish(const QString &reason, bool byUser, EndKind kind)
{
    const auto k = m_phase.kind;
    if (k == K::Idle || k == K::Ended)
        return;
    const bool audible = m_env.systemUI && (k == K::Outgoing || k == K::Connecting || k == K::Active);
    if (m_callID)
        m_finishedCalls.insert(*m_callID);
    QString line = QStringLiteral("звонок: конец — ") + reason;
    if (m_startedAt)
        line += QStringLiteral(", %1 с").arg(m_startedAt->secsTo(Clock::instance().now()));
    platform::log(line);
    m_ringTimer->stop();
    m_connectTimer->stop();
    m_watchdog->stop();
    if (m_tones)
        m_tones->stop();
    closePeers();
    endScreenShare();
    setSharingScreen(false);
    setScreenStarting(false);
    setCameraOn(false);
    setAudioAllowed(false);
    if (m_factory)
        m_factory->audio().setRecorder(nullptr);
    logCall(reason, byUser, kind);
    handOffRecording();
    if (audible && m_tones)
        m_tones->effect(CallTones::Effect::Hangup, 0.6f);
    if (m_env.systemUI) {
        if (kind == EndKind::Missed && m_caller.value_or(QString()) != ownAccount())
            notice(QStringLiteral("phone.arrow.down.left"), tr("Пропущенный звонок: ") + m_title);
        else if (m_minimized)
            notice(QStringLiteral("phone.down.fill"), reason);
    }
    setPhase(CallPhase::ended(reason));
    restart(m_endTimer, endedMs, this, [this] {
        if (m_phase.kind != K::Ended)
            return;
        setPhase({});
        resetCall();
    });
}

void CallManager::logCall(const QString &reason, bool byUser, EndKind kind)
{
    if (!m_env.systemUI || !m_logBegan)
        return;
    const auto began = *m_logBegan;
    m_logBegan.reset();
    auto *log = CallLog::shared();
    if (!log)
        return;
    const auto own = ownAccount();
    CallLog::Entry entry;
    entry.callID = m_callID;
    for (const auto &member : m_members)
        if (member != own)
            entry.peers << member;
    entry.name = m_title;
    entry.room = m_room;
    entry.outgoing = began.outgoing;
    entry.video = m_isVideoCall;
    entry.group = m_group;
    entry.startedAt = began.at;
    entry.connectedAt = m_startedAt;
    entry.duration = m_startedAt ? m_startedAt->msecsTo(Clock::instance().now()) / 1000.0 : 0;
    entry.outcome = historyOutcome({m_startedAt.has_value(), kind, m_phase.kind == K::Connecting, began.outgoing,
                                    byUser, m_group, m_refused.values()});
    entry.reason = reason;
    entry.recorded = m_recorder != nullptr; // also when paused at the end
    log->add(entry);
}

} // namespace dunmar::calls
