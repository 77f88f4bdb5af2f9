#include "CloudPeerChat.h"
#include "CloudPeerCall.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatOpening.h"
#include "messenger/Realtime.h"
#include "messenger/SafetyCode.h"
#include "platform/Clock.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QTimer>

#include <qcorosignal.h>

using namespace dunmar;

namespace {

QJsonObject failed(const QString &what)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), what}};
}

QJsonObject done(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

QString kindName(ChatRoomKeys::Kind kind)
{
    switch (kind) {
    case ChatRoomKeys::Kind::Keys:
        return QStringLiteral("keys");
    case ChatRoomKeys::Kind::Changed:
        return QStringLiteral("changed");
    case ChatRoomKeys::Kind::Missing:
        return QStringLiteral("missing");
    case ChatRoomKeys::Kind::Failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

PeerChat::PeerChat(DunmarCloud &cloud, SettingsSuite &settings, DataVault &vault)
    : m_cloud(cloud), m_settings(settings), m_vault(vault), m_realtime(new Realtime(this))
{
    ChatKeyDirectory::shared()->setVault(&m_vault);
    setChatOpeningSources(&m_vault, &m_settings);
}

QCoro::Task<QJsonObject> PeerChat::run(QJsonObject command)
{
    if (m_call)
        if (auto answer = m_call->run(command))
            co_return *answer;
    const QString cmd = command.value(QLatin1String("cmd")).toString();
    const QString room = command.value(QLatin1String("room")).toString();
    if (cmd == QLatin1String("publish")) {
        co_await m_vault.refresh(m_cloud);
        co_await ChatKeyDirectory::shared()->publishOwnKey(&m_cloud);
        co_return done();
    }
    if (cmd == QLatin1String("send") || cmd == QLatin1String("sendPlain"))
        co_return co_await send(room, command.value(QLatin1String("text")).toString(), cmd == QLatin1String("send"));
    if (cmd == QLatin1String("typing")) {
        QStringList to;
        for (const QJsonValue &v : command.value(QLatin1String("to")).toArray())
            to << v.toString();
        co_return co_await typing(room, to);
    }
    if (cmd == QLatin1String("newKey")) {
        co_await m_vault.resetKey(m_cloud);
        if (!m_vault.hasKey())
            co_return failed(QStringLiteral("vault"));
        resetChatCrypto();
        ChatKeyDirectory::shared()->reset();
        co_await ChatKeyDirectory::shared()->publishOwnKey(&m_cloud);
        co_return done();
    }
    if (cmd == QLatin1String("invite")) {
        const auto invite = co_await m_cloud.createInvite();
        if (!invite)
            co_return failed(m_cloud.lastErrorText());
        co_return done({{QStringLiteral("code"), invite->code}, {QStringLiteral("url"), invite->url}});
    }
    if (cmd == QLatin1String("openRoom")) {
        const auto opened = co_await m_cloud.nickChat(command.value(QLatin1String("nick")).toString());
        if (!opened.first)
            co_return failed(opened.second.value_or(QStringLiteral("nickChat")));
        co_return done({{QStringLiteral("room"), opened.first->id}});
    }
    if (cmd == QLatin1String("safety"))
        co_return co_await safety(room, command.value(QLatin1String("account")).toString());
    if (cmd == QLatin1String("read"))
        co_return co_await read(room);
    if (cmd == QLatin1String("react")) {
        const QJsonValue emoji = command.value(QLatin1String("emoji"));
        const auto reactions = co_await m_cloud.chatReact(
            room, command.value(QLatin1String("id")).toString(),
            emoji.isString() ? std::optional(emoji.toString()) : std::nullopt);
        if (!reactions)
            co_return failed(QStringLiteral("chatReact"));
        QJsonObject map;
        for (auto it = reactions->begin(); it != reactions->end(); ++it)
            map.insert(it.key(), it.value());
        co_return done({{QStringLiteral("reactions"), map}});
    }
    if (cmd == QLatin1String("group")) {
        QStringList members;
        for (const QJsonValue &v : command.value(QLatin1String("members")).toArray())
            members << v.toString();
        const auto made = co_await m_cloud.chatGroupCreate(command.value(QLatin1String("title")).toString(), members);
        if (!made)
            co_return failed(QStringLiteral("chatGroupCreate"));
        co_return done({{QStringLiteral("room"), made->id}});
    }
    if (cmd == QLatin1String("list"))
        co_return co_await list(room);
    if (cmd == QLatin1String("sendFile"))
        co_return co_await sendFile(room, command.value(QLatin1String("path")).toString(),
                                    command.value(QLatin1String("name")).toString(),
                                    command.value(QLatin1String("kind")).toString(),
                                    command.value(QLatin1String("key")).toString(),
                                    command.value(QLatin1String("duration")).toDouble());
    if (cmd == QLatin1String("openFile"))
        co_return co_await openFile(room, command.value(QLatin1String("id")).toString(),
                                    command.value(QLatin1String("out")).toString());
    if (cmd == QLatin1String("status")) {
        const QJsonValue until = command.value(QLatin1String("until"));
        const bool back = until.isNull() || until.isUndefined();
        std::optional<QString> reason;
        std::optional<QDateTime> end;
        if (!back) {
            reason = QString::fromLatin1("coffee");
            end = QDateTime::fromMSecsSinceEpoch(until.toInteger(), QTimeZone::utc());
        }
        const bool set = co_await m_cloud.setStatus(reason, end);
        if (!set)
            co_return failed(QString::fromLatin1("statusSet"));
        co_return done();
    }
    if (cmd == QLatin1String("card"))
        co_return co_await card(command.value(QLatin1String("account")).toString());
    co_return failed(QStringLiteral("unknown command"));
}

QCoro::Task<QJsonObject> PeerChat::card(QString account)
{
    QStringList asked;
    asked << account;
    const auto cards = co_await m_cloud.profiles(asked);
    const auto found = cards.find(account);
    if (found == cards.end())
        co_return failed(QStringLiteral("profiles"));
    QJsonValue until;
    if (found->awayUntil)
        until = found->awayUntil->toMSecsSinceEpoch();
    co_return done({{QStringLiteral("name"), found->name}, {QStringLiteral("awayUntil"), until}});
}

QCoro::Task<QStringList> PeerChat::readers(QString room)
{
    const auto list = co_await m_cloud.chatRooms();
    if (!list)
        co_return {};
    for (const cloud::ChatRoom &r : list->rooms) {
        if (r.id != room)
            continue;
        QStringList team;
        if (r.kind == QLatin1String("team"))
            for (const cloud::Member &m : co_await m_cloud.teamMembers())
                team << m.id;
        co_return chatRoomReaders(r, team, list->me);
    }
    co_return {};
}

QCoro::Task<QJsonObject> PeerChat::send(QString room, QString text, bool sealed)
{
    QString body = text;
    if (sealed) {
        const QString me = m_cloud.accountText();
        const QStringList readers = co_await this->readers(room);
        if (readers.isEmpty())
            co_return failed(QStringLiteral("no room"));
        const ChatRoomKeys keys = co_await chatRoomKeys(room, readers, &m_cloud);
        if (keys.kind != ChatRoomKeys::Kind::Keys)
            co_return failed(kindName(keys.kind));
        const auto identity = m_vault.chatIdentity();
        const auto envelope = identity ? ChatCrypto::sealChatMessage(text, std::nullopt, std::nullopt, {}, room, me,
                                                                     keys.keys, *identity)
                                       : std::nullopt;
        if (!envelope)
            co_return failed(QStringLiteral("seal"));
        markRoomEncrypted(room, Clock::instance().now());
        body = *envelope;
    }
    const auto message = co_await m_cloud.chatSend(room, body);
    if (!message)
        co_return failed(QStringLiteral("send"));
    co_return done({{QStringLiteral("id"), message->id}, {QStringLiteral("text"), message->text}});
}

QCoro::Task<QJsonObject> PeerChat::typing(QString room, QStringList to)
{
    m_realtime->start(&m_cloud);
    if (!m_realtime->isOpen()) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(60'000);
        QObject::connect(&limit, &QTimer::timeout, m_realtime, &Realtime::opened);
        co_await qCoro(m_realtime, &Realtime::opened);
        if (!m_realtime->isOpen())
            co_return failed(QStringLiteral("realtime"));
    }
    m_realtime->sendTyping(room, to);
    co_return done();
}

QCoro::Task<QJsonObject> PeerChat::safety(QString room, QString account)
{
    const ChatRoomKeys keys = co_await chatRoomKeys(room, co_await readers(room), &m_cloud);
    if (keys.kind != ChatRoomKeys::Kind::Keys || !keys.keys.contains(account))
        co_return failed(kindName(keys.kind));
    const auto identity = m_vault.chatIdentity();
    const auto own = identity ? crypto::x25519::publicKey(*identity) : std::nullopt;
    if (!own)
        co_return failed(QStringLiteral("identity"));
    const SafetyCode::Code code = SafetyCode::compute(*own, QByteArray::fromBase64(keys.keys.value(account).toLatin1()));
    co_return done({{QStringLiteral("emoji"), QJsonArray::fromStringList(code.icons)},
                    {QStringLiteral("digits"), code.digits}});
}

QCoro::Task<QJsonObject> PeerChat::read(QString room)
{
    const auto history = co_await m_cloud.chatHistory(room);
    if (!history)
        co_return failed(QStringLiteral("history"));
    if (history->isEmpty())
        co_return failed(QStringLiteral("empty"));
    const cloud::ChatMessage shown = decryptChatMessage(history->last(), room, m_cloud.accountText(), true);
    QJsonObject out{{QStringLiteral("id"), shown.id},
                    {QStringLiteral("sender"), shown.sender},
                    {QStringLiteral("text"), shown.text},
                    {QStringLiteral("sealed"), shown.sealed}};
    // The reply and the forward mark, as the envelope or the plain marks carry them.
    if (shown.reply) {
        out.insert(QStringLiteral("ri"), shown.reply->id);
        out.insert(QStringLiteral("rt"), shown.reply->text);
        out.insert(QStringLiteral("rs"), shown.reply->sender);
    }
    if (shown.forwarded)
        out.insert(QStringLiteral("fw"), *shown.forwarded);
    co_return done(out);
}

QCoro::Task<QJsonObject> PeerChat::list(QString room)
{
    const auto history = co_await m_cloud.chatHistory(room);
    if (!history)
        co_return failed(QStringLiteral("history"));
    QJsonArray out;
    for (const cloud::ChatMessage &m : *history) {
        const cloud::ChatMessage shown = decryptChatMessage(m, room, m_cloud.accountText(), true);
        out.append(QJsonObject{{QStringLiteral("id"), shown.id},
                               {QStringLiteral("sender"), shown.sender},
                               {QStringLiteral("text"), shown.text},
                               {QStringLiteral("ref"), shown.ref}});
    }
    co_return done({{QStringLiteral("messages"), out}});
}
