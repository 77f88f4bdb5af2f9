#include "calls/CallIceServers.h"

#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonObject>

namespace dunmar::calls {

namespace {

// A URL of a scheme a peer connection may use, with something after it.
bool iceScheme(const QString &url)
{
    static const QLatin1String schemes[] = {QLatin1String("stun:"), QLatin1String("turn:"), QLatin1String("turns:")};
    for (const QLatin1String &scheme : schemes)
        if (url.startsWith(scheme, Qt::CaseInsensitive) && url.size() > scheme.size())
            return true;
    return false;
}

std::optional<QString> optionalString(const QJsonObject &entry, const QString &key)
{
    const QJsonValue value = entry.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QList<IceServer> iceServers(const QJsonValue &value)
{
    QList<IceServer> out;
    if (!value.isArray())
        return out;
    const QJsonArray entries = value.toArray();
    for (const QJsonValue &entry : entries)
        if (!entry.isObject())
            return out;
    int skipped = 0;
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        const QJsonValue urls = object.value(QLatin1String("urls"));
        QStringList given;
        if (urls.isString()) {
            given << urls.toString();
        } else if (urls.isArray()) {
            bool texts = true;
            for (const QJsonValue &url : urls.toArray()) {
                texts = texts && url.isString();
                given << url.toString();
            }
            if (!texts)
                continue; // a list of something else
        }
        IceServer server;
        for (const QString &url : std::as_const(given)) {
            if (iceScheme(url))
                server.urls << url;
            else
                ++skipped;
        }
        if (server.urls.isEmpty())
            continue;
        server.username = optionalString(object, QStringLiteral("username"));
        server.credential = optionalString(object, QStringLiteral("credential"));
        out << server;
    }
    if (skipped > 0)
        platform::log(QStringLiteral("звонок: пропущены адреса ICE-серверов не из stun:, turn:, turns: (%1)").arg(skipped));
    return out;
}

} // namespace dunmar::calls
