#include "calls/CallIceServers.h"

#include "calls/CallJson.h"
#include "platform/JsonCoding.h"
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
        const QStringList given = urls.isString() ? QStringList{urls.toString()} : textList(urls).value_or(QStringList{});
        IceServer server;
        for (const QString &url : std::as_const(given)) {
            if (iceScheme(url))
                server.urls << url;
            else
                ++skipped;
        }
        if (server.urls.isEmpty())
            continue;
        server.username = json::optString(object, QLatin1String("username"));
        server.credential = json::optString(object, QLatin1String("credential"));
        out << server;
    }
    if (skipped > 0)
        platform::log(QStringLiteral("звонок: пропущены адреса ICE-серверов не из stun:, turn:, turns: (%1)").arg(skipped));
    return out;
}

} // namespace dunmar::calls
