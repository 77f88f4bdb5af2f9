#include "calls/CallEntry.h"

#include "calls/CallManager.h"

namespace dunmar::calls {

QCoro::Task<> startRoomCall(cloud::ChatRoom room, QString title, bool video, int count)
{
    if (auto *engine = CallManager::shared())
        co_await engine->start(room.id, std::move(title), video, count);
}

int callMemberCount(const cloud::ChatRoom &room, const QMap<QString, QString> &names,
                    const std::optional<cloud::Team> &team)
{
    if (room.kind == QLatin1String("direct"))
        return 2;
    if (room.kind == QLatin1String("group"))
        return room.members ? int(room.members->size()) : 0;
    if (team && team->members)
        return int(*team->members);
    return int(names.size());
}

} // namespace dunmar::calls
