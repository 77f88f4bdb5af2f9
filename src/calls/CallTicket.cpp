#include "calls/CallTicket.h"

#include "calls/CallJson.h"
#include "platform/JsonCoding.h"
#include "platform/JsonNumber.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dunmar::calls {

std::optional<CallTicket> parseCallTicket(const QString &ticket)
{
    const QStringList parts = ticket.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    QByteArray text = parts.first().toLatin1();
    if (QString::fromLatin1(text) != parts.first())
        return std::nullopt; // not base64 at all
    text.replace('-', '+').replace('_', '/');
    while (text.size() % 4 != 0)
        text.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue call = object.value(QLatin1String("c"));
    if (!call.isString())
        return std::nullopt;
    CallTicket out;
    out.callID = call.toString();
    out.room = json::optString(object, QLatin1String("r"));
    out.members = textList(object.value(QLatin1String("m"))).value_or(QStringList{});
    if (const QJsonValue expiry = object.value(QLatin1String("e")); expiry.isDouble()) {
        const auto ms = json::toInteger(expiry.toDouble(), 0, json::maxExactInteger);
        if (!ms)
            return std::nullopt;
        out.expiryMs = *ms;
    }
    return out;
}

} // namespace dunmar::calls
