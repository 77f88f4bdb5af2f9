// The key directory of the test back end and its hostile modes: a reader
// slipped in, a pinned member reported without a key, a member's key
// swapped for the back end's own, an envelope replayed under a new id and
// another room's envelope delivered in this room.
#include "backend/TestBackend.h"

#include "platform/crypto/Crypto.h"

#include <QJsonArray>

namespace dunmar::test {

namespace {

using A = TestBackend::Access;
using H = TestBackend::ChatHostile;

const QString intruder = QStringLiteral("intruder");

QString hostilePub(TestBackend &backend)
{
    if (backend.hostileChatIdentity.isEmpty())
        backend.hostileChatIdentity = crypto::x25519::generate();
    return QString::fromLatin1(crypto::x25519::publicKey(backend.hostileChatIdentity).value_or(QByteArray()).toBase64());
}

QStringList membersOf(const TestBackend &backend, const QString &room)
{
    QStringList out;
    for (const QJsonValue &m : backend.rooms.value(room).value(QLatin1String("members")).toArray())
        if (m.isString())
            out << m.toString();
    return out;
}

bool validKey(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == crypto::x25519::keySize && decoded.decoded.toBase64() == text.toLatin1();
}

} // namespace

TestBackend::Handler TestBackend::handlerOf(const QString &op) const
{
    const auto it = m_handlers.find(op);
    return it == m_handlers.end() ? Handler() : it->second.second;
}

void installChatKeyOperations(TestBackend &backend)
{
    backend.handle(QStringLiteral("chatKeySet"), A::Account, [&backend](const BackendCall &c) {
        const QString pub = c.body.value(QLatin1String("pub")).toString();
        if (!validKey(pub))
            return BackendReply::error(400, QStringLiteral("pub"), QStringLiteral("Неверный ключ"));
        backend.chatKeys.insert(c.account, pub);
        return BackendReply::ok();
    });

    backend.handle(QStringLiteral("chatKeys"), A::Account, [&backend](const BackendCall &c) {
        const QString room = c.body.value(QLatin1String("room")).toString();
        const QStringList members = membersOf(backend, room);
        if (!members.contains(c.account))
            return BackendReply::error(403, QStringLiteral("room"), QStringLiteral("Нет доступа к комнате"));
        QJsonObject keys;
        QJsonArray missing;
        for (const QString &member : members) {
            const bool other = member != c.account;
            if (other && backend.chatHostile == H::PinnedMissing)
                missing.append(member);
            else if (other && backend.chatHostile == H::SwappedKey)
                keys.insert(member, hostilePub(backend));
            else if (backend.chatKeys.contains(member))
                keys.insert(member, backend.chatKeys.value(member));
            else
                missing.append(member);
        }
        if (backend.chatHostile == H::ExtraReader)
            keys.insert(intruder, hostilePub(backend));
        return BackendReply::ok(QJsonObject{{QStringLiteral("keys"), keys}, {QStringLiteral("missing"), missing}});
    });

    const TestBackend::Handler history = backend.handlerOf(QStringLiteral("chatHistory"));
    if (!history)
        return;
    backend.handle(QStringLiteral("chatHistory"), A::Account, [&backend, history](const BackendCall &c) {
        BackendReply reply = history(c);
        if (reply.status != 200)
            return reply;
        QJsonArray messages = reply.body.value(QLatin1String("messages")).toArray();
        const auto copied = [](QJsonValue message, const QString &prefix) {
            QJsonObject o = message.toObject();
            o.insert(QStringLiteral("id"), prefix + o.value(QLatin1String("id")).toString());
            return o;
        };
        if (backend.chatHostile == H::Replay) {
            for (const QJsonValue &m : std::as_const(messages))
                if (m.toObject().value(QLatin1String("text")).toString().startsWith(QLatin1String("e2c1:"))) {
                    messages.append(copied(m, QStringLiteral("replay-")));
                    break;
                }
        } else if (backend.chatHostile == H::OtherRoom) {
            const QString room = c.body.value(QLatin1String("room")).toString();
            for (auto it = backend.roomMessages.begin(); it != backend.roomMessages.end(); ++it)
                if (it.key() != room && !it.value().isEmpty()) {
                    messages.append(copied(it.value().last(), QStringLiteral("foreign-")));
                    break;
                }
        }
        reply.body.insert(QStringLiteral("messages"), messages);
        return reply;
    });
}

} // namespace dunmar::test
