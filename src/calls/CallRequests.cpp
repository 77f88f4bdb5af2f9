#include "calls/CallRequests.h"

#include <QJsonArray>

namespace dunmar::calls {

namespace {

const QString kError = QStringLiteral("error");

// A list holding texts only; none for anything else.
std::optional<QStringList> textList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

QString errorOr(const std::optional<QJsonObject> &reply, const QString &fallback)
{
    if (reply) {
        const QJsonValue error = reply->value(kError);
        if (error.isString())
            return error.toString();
    }
    return fallback;
}

} // namespace

QJsonObject callStartBody(const QString &room, bool video)
{
    return QJsonObject{{QStringLiteral("room"), room}, {QStringLiteral("video"), video}};
}

QJsonObject callJoinBody(const QString &ticket)
{
    return QJsonObject{{QStringLiteral("ticket"), ticket}};
}

CallStartReply readCallStartReply(const std::optional<QJsonObject> &reply, int status, const QString &ownAccount)
{
    CallStartReply out;
    const QJsonValue call = reply ? reply->value(QLatin1String("call")) : QJsonValue();
    const QJsonValue ticket = reply ? reply->value(QLatin1String("ticket")) : QJsonValue();
    if (status != 200 || !reply || !call.isString() || !ticket.isString()) {
        out.error = errorOr(reply, QStringLiteral("Звонок не начался"));
        return out;
    }
    out.call = call.toString();
    out.ticket = ticket.toString();
    out.members = textList(reply->value(QLatin1String("members"))).value_or(QStringList{ownAccount});
    out.ice = iceServers(reply->value(QLatin1String("ice")));
    return out;
}

CallJoinReply readCallJoinReply(const std::optional<QJsonObject> &reply, int status)
{
    CallJoinReply out;
    if (status != 200 || !reply) {
        out.error = errorOr(reply, QStringLiteral("Звонок уже завершён"));
        return out;
    }
    out.ice = iceServers(reply->value(QLatin1String("ice")));
    out.members = textList(reply->value(QLatin1String("members")));
    const QJsonValue room = reply->value(QLatin1String("room"));
    if (room.isString())
        out.room = room.toString();
    return out;
}

} // namespace dunmar::calls
