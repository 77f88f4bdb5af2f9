#include "calls/CallTicket.h"

#include <QByteArray>
#include <QJsonArray>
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
    const QJsonValue room = object.value(QLatin1String("r"));
    if (room.isString())
        out.room = room.toString();
    const QJsonValue members = object.value(QLatin1String("m"));
    if (members.isArray()) {
        const QJsonArray list = members.toArray();
        QStringList accounts;
        bool allStrings = true;
        for (const QJsonValue &value : list) {
            if (!value.isString()) {
                allStrings = false;
                break;
            }
            accounts << value.toString();
        }
        if (allStrings)
            out.members = accounts;
    }
    const QJsonValue expiry = object.value(QLatin1String("e"));
    if (expiry.isDouble())
        out.expiryMs = expiry.toDouble();
    return out;
}

} // namespace dunmar::calls
