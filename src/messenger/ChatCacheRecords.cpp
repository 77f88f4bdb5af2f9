#include "messenger/ChatCacheRecords.h"

#include "platform/JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dunmar::chatcache {

namespace {

using cloud::Attach;
using cloud::ChatMessage;
using cloud::ChatReply;
using cloud::ChatRoom;

// A field read failed: the record does not decode.
struct Unreadable {};

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        throw Unreadable{};
    return v.toString();
}

std::optional<QString> optText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw Unreadable{};
    return v.toString();
}

QDateTime date(const QJsonValue &v)
{
    if (!v.isDouble())
        throw Unreadable{};
    const QDateTime d = json::toDate(v.toDouble());
    if (!d.isValid())
        throw Unreadable{};
    return d;
}

double number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        throw Unreadable{};
    return v.toDouble();
}

qint64 integer(const QJsonObject &o, const char *key)
{
    const double d = number(o, key);
    if (d != double(qint64(d)) || std::abs(d) > 9007199254740992.0)
        throw Unreadable{};
    return qint64(d);
}

QJsonObject object(const QJsonValue &v)
{
    if (!v.isObject())
        throw Unreadable{};
    return v.toObject();
}

QMap<QString, QString> textMap(const QJsonValue &v)
{
    QMap<QString, QString> out;
    const QJsonObject o = object(v);
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            throw Unreadable{};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

QJsonObject fromMap(const QMap<QString, QString> &map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QJsonObject encodeRoom(const ChatRoom &r)
{
    QJsonObject o{{QStringLiteral("id"), r.id}, {QStringLiteral("title"), r.title}, {QStringLiteral("kind"), r.kind}};
    json::putOptional(o, QLatin1String("lastText"), r.lastText);
    json::putOptional(o, QLatin1String("lastAt"), r.lastAt);
    json::putOptional(o, QLatin1String("lastSender"), r.lastSender);
    json::putOptional(o, QLatin1String("account"), r.account);
    json::putOptional(o, QLatin1String("group"), r.group);
    if (r.members)
        o.insert(QStringLiteral("members"), QJsonArray::fromStringList(*r.members));
    json::putOptional(o, QLatin1String("owner"), r.owner);
    json::putOptional(o, QLatin1String("lastRef"), r.lastRef);
    return o;
}

ChatRoom decodeRoom(const QJsonValue &v)
{
    const QJsonObject o = object(v);
    ChatRoom r;
    r.id = text(o, "id");
    r.title = text(o, "title");
    r.kind = text(o, "kind");
    r.lastText = optText(o, "lastText");
    const QJsonValue lastAt = o.value(QLatin1String("lastAt"));
    if (!lastAt.isUndefined() && !lastAt.isNull())
        r.lastAt = date(lastAt);
    r.lastSender = optText(o, "lastSender");
    r.account = optText(o, "account");
    r.group = optText(o, "group");
    const QJsonValue members = o.value(QLatin1String("members"));
    if (!members.isUndefined() && !members.isNull()) {
        if (!members.isArray())
            throw Unreadable{};
        QStringList list;
        for (const QJsonValue &m : members.toArray()) {
            if (!m.isString())
                throw Unreadable{};
            list << m.toString();
        }
        r.members = list;
    }
    r.owner = optText(o, "owner");
    r.lastRef = optText(o, "lastRef");
    return r;
}

QJsonObject encodeMessage(const ChatMessage &m)
{
    QJsonObject o{{QStringLiteral("id"), m.id},
                  {QStringLiteral("at"), json::fromDate(m.at)},
                  {QStringLiteral("sender"), m.sender},
                  {QStringLiteral("text"), m.text},
                  {QStringLiteral("ref"), m.ref},
                  {QStringLiteral("reactions"), fromMap(m.reactions)}};
    if (m.attach) {
        const Attach &a = *m.attach;
        QJsonObject ao{{QStringLiteral("kind"), a.kind},         {QStringLiteral("key"), a.key},
                       {QStringLiteral("name"), a.name},         {QStringLiteral("duration"), a.duration},
                       {QStringLiteral("size"), double(a.size)}, {QStringLiteral("width"), double(a.width)},
                       {QStringLiteral("height"), double(a.height)}};
        if (a.secret)
            ao.insert(QStringLiteral("secret"), QString::fromLatin1(a.secret->toBase64()));
        o.insert(QStringLiteral("attach"), ao);
    }
    if (m.reply)
        o.insert(QStringLiteral("reply"), QJsonObject{{QStringLiteral("id"), m.reply->id},
                                                      {QStringLiteral("text"), m.reply->text},
                                                      {QStringLiteral("sender"), m.reply->sender}});
    json::putOptional(o, QLatin1String("forwarded"), m.forwarded);
    // The display form's own marks, kept so a cached room shows them too.
    if (m.sealed)
        o.insert(QStringLiteral("sealed"), true);
    if (m.unverified)
        o.insert(QStringLiteral("unverified"), true);
    return o;
}

bool optFlag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return false;
    if (!v.isBool())
        throw Unreadable{};
    return v.toBool();
}

ChatMessage decodeMessage(const QJsonValue &v)
{
    const QJsonObject o = object(v);
    ChatMessage m;
    m.id = text(o, "id");
    m.at = date(o.value(QLatin1String("at")));
    m.sender = text(o, "sender");
    m.text = text(o, "text");
    m.ref = text(o, "ref");
    m.reactions = textMap(o.value(QLatin1String("reactions")));
    const QJsonValue attach = o.value(QLatin1String("attach"));
    if (!attach.isUndefined() && !attach.isNull()) {
        const QJsonObject ao = object(attach);
        Attach a;
        a.kind = text(ao, "kind");
        a.key = text(ao, "key");
        a.name = text(ao, "name");
        a.duration = number(ao, "duration");
        a.size = integer(ao, "size");
        a.width = integer(ao, "width");
        a.height = integer(ao, "height");
        if (const auto secret = optText(ao, "secret")) {
            const auto bytes = QByteArray::fromBase64Encoding(secret->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!bytes)
                throw Unreadable{};
            a.secret = bytes.decoded;
        }
        m.attach = a;
    }
    const QJsonValue reply = o.value(QLatin1String("reply"));
    if (!reply.isUndefined() && !reply.isNull()) {
        const QJsonObject ro = object(reply);
        m.reply = ChatReply{text(ro, "id"), text(ro, "text"), text(ro, "sender")};
    }
    m.forwarded = optText(o, "forwarded");
    m.sealed = optFlag(o, "sealed");
    m.unverified = optFlag(o, "unverified");
    return m;
}

} // namespace

QByteArray encodeRooms(const cloud::ChatRoomList &list)
{
    QJsonArray rooms;
    for (const ChatRoom &r : list.rooms)
        rooms.append(encodeRoom(r));
    const QJsonObject o{{QStringLiteral("rooms"), rooms},
                        {QStringLiteral("names"), fromMap(list.names)},
                        {QStringLiteral("me"), list.me}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<cloud::ChatRoomList> decodeRooms(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    try {
        const QJsonObject o = doc.object();
        cloud::ChatRoomList list;
        const QJsonValue rooms = o.value(QLatin1String("rooms"));
        if (!rooms.isArray())
            return std::nullopt;
        for (const QJsonValue &r : rooms.toArray())
            list.rooms.append(decodeRoom(r));
        list.names = textMap(o.value(QLatin1String("names")));
        list.me = text(o, "me");
        return list;
    } catch (const Unreadable &) {
        return std::nullopt;
    }
}

QByteArray encodeMessages(const QList<cloud::ChatMessage> &messages)
{
    QJsonArray out;
    for (const ChatMessage &m : messages)
        out.append(encodeMessage(m));
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

std::optional<QList<cloud::ChatMessage>> decodeMessages(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isArray())
        return std::nullopt;
    try {
        QList<ChatMessage> out;
        for (const QJsonValue &m : doc.array())
            out.append(decodeMessage(m));
        return out;
    } catch (const Unreadable &) {
        return std::nullopt;
    }
}

} // namespace dunmar::chatcache
