#include "calls/CallCloudEnv.h"

#include "cloud/DunmarCloud.h"
#include "messenger/Realtime.h"

#include <QPointer>

namespace dunmar::calls {

CallManager::Env cloudCallEnv(DunmarCloud *cloud, Realtime &channel)
{
    CallManager::Env env;
    QPointer<DunmarCloud> client(cloud);
    env.account = [client]() -> std::optional<QString> { return client ? client->account() : std::nullopt; };
    env.request = [client](QString operation, QJsonObject body) -> QCoro::Task<CallManager::Reply> {
        if (!client)
            co_return CallManager::Reply{};
        const auto result = co_await client->call(std::move(operation), std::move(body));
        co_return CallManager::Reply{result.reply, result.status};
    };
    QPointer<Realtime> link(&channel);
    env.send = [link](const QJsonObject &message) {
        if (link)
            link->send(message);
    };
    env.connected = [link] { return link && link->connected(); };
    return env;
}

} // namespace dunmar::calls
