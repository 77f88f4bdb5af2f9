#include "calls/CallRequests.h"

#include "calls/CallJson.h"
#include "platform/JsonCoding.h"

namespace dunmar::calls {

namespace {

QString errorOr(const std::optional<QJsonObject> &reply, const QString &fallback)
{
    return reply ? json::string(*reply, QLatin1String("error"), fallback) : fallback;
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
    out.room = json::optString(*reply, QLatin1String("room"));
    return out;
}

} // namespace dunmar::calls
