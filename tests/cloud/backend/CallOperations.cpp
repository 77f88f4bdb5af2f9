// Calls on the test back end: "callStart" opens a call of a room's members
// and issues its ticket, "callJoin" lets a member in by the ticket, and the
// realtime relay rings, passes signals to their "to" and hang-ups to the
// other members, each with "from" set to the sending account. Which
// signals and hang-ups a device acts on is its own check.
#include "backend/RealtimeRelay.h"
#include "backend/TestBackend.h"

#include "platform/Clock.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

namespace dunmar::test {

namespace {

using A = TestBackend::Access;

const QString kType = QStringLiteral("type");
const QString kCall = QStringLiteral("call");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kTicket = QStringLiteral("ticket");
const QString kRing = QStringLiteral("ring");
const QString kVideo = QStringLiteral("video");
const QString kMembers = QStringLiteral("members");
const QString kRoom = QStringLiteral("room");

// A ring's ticket lasts this long after it was issued.
constexpr qint64 ticketLifetimeMs = 10'800'000;

QString randomText(int bytes)
{
    return QString::fromLatin1(
        crypto::randomBytes(bytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// "<unpadded base64url of {c, r, m, e}>.<random tail>".
QString makeTicket(const QString &call, const QString &room, const QJsonArray &members, qint64 expiryMs)
{
    const QJsonObject body{{QStringLiteral("c"), call},
                           {QStringLiteral("r"), room},
                           {QStringLiteral("m"), members},
                           {QStringLiteral("e"), double(expiryMs)}};
    const QByteArray head = QJsonDocument(body).toJson(QJsonDocument::Compact)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(head) + QLatin1Char('.') + randomText(16);
}

bool inCall(const QJsonObject &call, const QString &account)
{
    return call.value(kMembers).toArray().contains(QJsonValue(account));
}

// The call a ticket was issued for; empty when none.
QString callOfTicket(const TestBackend &backend, const QString &ticket)
{
    for (auto it = backend.calls.cbegin(); it != backend.calls.cend(); ++it)
        if (!ticket.isEmpty() && it.value().value(kTicket).toString() == ticket)
            return it.key();
    return {};
}

QJsonObject joinedReply(const QJsonObject &call)
{
    return QJsonObject{{QStringLiteral("ice"), QJsonArray()}, {kMembers, call.value(kMembers)}, {kRoom, call.value(kRoom)}};
}

void installCallRelay(TestBackend &backend, RealtimeRelay &relay)
{
    // "call": a member's device is in; the caller's "ring" true rings the others.
    relay.frameHandlers.insert(kCall, [&backend, &relay](QWebSocket *, const QString &account, const QJsonObject &frame) {
        const QString id = callOfTicket(backend, frame.value(kTicket).toString());
        if (id.isEmpty())
            return;
        const QJsonObject call = backend.calls.value(id);
        const QJsonArray members = call.value(kMembers).toArray();
        if (!inCall(call, account) || frame.value(kRing) != QJsonValue(true) || members.first().toString() != account)
            return;
        const QJsonValue video = frame.value(kVideo);
        const QJsonObject ring{{kType, QStringLiteral("ring")},
                               {kCall, id},
                               {kFrom, account},
                               {kTicket, call.value(kTicket)},
                               {kVideo, video.isBool() ? video : call.value(kVideo)}};
        for (const QJsonValue &member : members)
            if (member.toString() != account)
                relay.push(member.toString(), ring);
    });
    // "signal": to every device of "to" but the sending one.
    relay.frameHandlers.insert(QStringLiteral("signal"),
                               [&backend, &relay](QWebSocket *socket, const QString &account, const QJsonObject &frame) {
        const QJsonValue to = frame.value(kTo);
        if (!backend.calls.contains(frame.value(kCall).toString()) || !to.isString()
            || !frame.value(QLatin1String("data")).isObject())
            return;
        QJsonObject relayed = frame;
        relayed.insert(kFrom, account);
        if (backend.signalDelayMs <= 0)
            return relay.push(to.toString(), relayed, socket);
        // A slow path between the devices: every signal held as long, so their order stays.
        QTimer::singleShot(backend.signalDelayMs, &relay, [&relay, to = to.toString(), relayed,
                                                           sender = QPointer<QWebSocket>(socket)] {
            relay.push(to, relayed, sender.data());
        });
    });
    // "hangup": to the call's other members.
    relay.frameHandlers.insert(QStringLiteral("hangup"),
                               [&backend, &relay](QWebSocket *, const QString &account, const QJsonObject &frame) {
        const QString id = frame.value(kCall).toString();
        if (!backend.calls.contains(id))
            return;
        const QJsonObject relayed{{kType, QStringLiteral("hangup")}, {kCall, id}, {kFrom, account}};
        for (const QJsonValue &member : backend.calls.value(id).value(kMembers).toArray())
            if (member.toString() != account)
                relay.push(member.toString(), relayed);
    });
}

} // namespace

void installCallOperations(TestBackend &backend)
{
    backend.handle(QStringLiteral("callStart"), A::Account, [&backend](const BackendCall &c) {
        const QString room = c.body.value(kRoom).toString();
        const QJsonArray roomMembers = backend.rooms.value(room).value(kMembers).toArray();
        if (!backend.rooms.contains(room) || !roomMembers.contains(QJsonValue(c.account)))
            return BackendReply::error(404, QStringLiteral("room"), QStringLiteral("Чат не найден"));
        QJsonArray members{c.account};
        for (const QJsonValue &member : roomMembers)
            if (member.toString() != c.account)
                members.append(member);
        const QString id = QStringLiteral("call-") + randomText(9);
        const qint64 expiryMs = Clock::instance().now().toMSecsSinceEpoch() + backend.clockOffsetMs + ticketLifetimeMs;
        const QString ticket = makeTicket(id, room, members, expiryMs);
        const bool video = c.body.value(kVideo).toBool();
        backend.calls.insert(id, QJsonObject{{kRoom, room}, {kMembers, members}, {kTicket, ticket}, {kVideo, video}});
        QJsonObject reply = joinedReply(backend.calls.value(id));
        reply.insert(kCall, id);
        reply.insert(kTicket, ticket);
        return BackendReply::ok(reply);
    });

    backend.handle(QStringLiteral("callJoin"), A::Account, [&backend](const BackendCall &c) {
        const QString id = callOfTicket(backend, c.body.value(kTicket).toString());
        if (id.isEmpty() || !inCall(backend.calls.value(id), c.account))
            return BackendReply::error(404, QStringLiteral("call"), QStringLiteral("Звонок уже завершён"));
        return BackendReply::ok(joinedReply(backend.calls.value(id)));
    });

    if (backend.realtime)
        installCallRelay(backend, *backend.realtime);
}

} // namespace dunmar::test
