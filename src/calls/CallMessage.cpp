#include "calls/CallMessage.h"

#include "platform/JsonCoding.h"

namespace dunmar::calls {

namespace {

const QString kType = QStringLiteral("type");
const QString kCall = QStringLiteral("call");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kTicket = QStringLiteral("ticket");
const QString kRing = QStringLiteral("ring");
const QString kVideo = QStringLiteral("video");
const QString kData = QStringLiteral("data");

} // namespace

CallMessage CallMessage::announce(const QString &ticket, bool ring, std::optional<bool> video)
{
    CallMessage m;
    m.type = Type::Call;
    m.ticket = ticket;
    m.ring = ring;
    m.video = video;
    return m;
}

CallMessage CallMessage::signal(const QString &call, const QString &to, const QJsonObject &data)
{
    CallMessage m;
    m.type = Type::Signal;
    m.call = call;
    m.to = to;
    m.data = data;
    return m;
}

CallMessage CallMessage::hangup(const QString &call)
{
    CallMessage m;
    m.type = Type::Hangup;
    m.call = call;
    return m;
}

QJsonObject CallMessage::toJson() const
{
    QJsonObject out;
    switch (type) {
    case Type::Call:
        out.insert(kType, kCall);
        out.insert(kTicket, ticket);
        out.insert(kRing, ring);
        if (video)
            out.insert(kVideo, *video);
        return out;
    case Type::Ring:
        out.insert(kType, QStringLiteral("ring"));
        out.insert(kCall, call);
        out.insert(kFrom, from);
        out.insert(kTicket, ticket);
        out.insert(kVideo, video.value_or(false));
        return out;
    case Type::Signal:
        out.insert(kType, QStringLiteral("signal"));
        out.insert(kCall, call);
        out.insert(kTo, to); // the empty account when the user has none
        if (!from.isEmpty())
            out.insert(kFrom, from);
        out.insert(kData, data);
        return out;
    case Type::Hangup:
        out.insert(kType, QStringLiteral("hangup"));
        out.insert(kCall, call);
        if (!from.isEmpty())
            out.insert(kFrom, from);
        return out;
    }
    return out;
}

std::optional<CallMessage> CallMessage::fromJson(const QJsonObject &frame, const std::optional<QString> &currentCall,
                                                 const QString &device)
{
    const QJsonValue type = frame.value(kType);
    const QJsonValue call = frame.value(kCall);
    if (!type.isString() || !call.isString())
        return std::nullopt;
    CallMessage m;
    m.call = call.toString();
    const QString kind = type.toString();
    if (kind == QLatin1String("ring")) {
        m.type = Type::Ring;
        m.from = json::string(frame, QLatin1String("from"));
        m.ticket = json::string(frame, QLatin1String("ticket"));
        m.video = json::boolean(frame, QLatin1String("video"));
        return m;
    }
    if (kind == QLatin1String("signal"))
        m.type = Type::Signal;
    else if (kind == QLatin1String("hangup"))
        m.type = Type::Hangup;
    else
        return std::nullopt;
    // Signals and hang-ups belong to the current call only.
    if (!currentCall || *currentCall != m.call)
        return std::nullopt;
    const QJsonValue from = frame.value(kFrom);
    if (!from.isString())
        return std::nullopt;
    m.from = from.toString();
    if (m.type == Type::Hangup)
        return m;
    const QJsonValue data = frame.value(kData);
    if (!data.isObject())
        return std::nullopt;
    m.data = data.toObject();
    // A payload aimed at another device of this account is not ours.
    const QJsonValue to = m.data.value(kTo);
    if (to.isString() && to.toString() != device)
        return std::nullopt;
    return m;
}

} // namespace dunmar::calls
