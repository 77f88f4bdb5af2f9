#include "calls/CallEntry.h"

#include "calls/CallManager.h"

namespace dunmar::calls {

QCoro::Task<> startRoomCall(cloud::ChatRoom room, QString title, bool video, int count)
{
    if (auto *engine = CallManager::shared())
        co_await engine->start(room.id, std::move(title), video, count);
}

QCoro::Task<> startDirectCall(cloud::ChatRoom room, bool video)
{
    if (auto *engine = CallManager::shared())
        co_await engine->start(room.id, room.title, video, 2);
}

int callMemberCount(const cloud::ChatRoom &room, const QMap<QString, QString> &names,
                    const std::optional<cloud::Team> &team)
{
    return room.callMemberCount(names, team);
}

} // namespace dunmar::calls
