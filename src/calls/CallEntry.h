#pragma once

#include "cloud/CloudRecords.h"

#include <QMap>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace dunmar::calls {

// Places a call from a room on the shared engine, which runs its own checks.
QCoro::Task<> startRoomCall(cloud::ChatRoom room, QString title, bool video, int count);
// A call of two from a direct room, titled after the room.
QCoro::Task<> startDirectCall(cloud::ChatRoom room, bool video);

// How many people a call from the room would hold: 2 for a direct room, a
// group's listed members (0 without a list), else the team's count when
// known, else the room's names.
int callMemberCount(const cloud::ChatRoom &room, const QMap<QString, QString> &names,
                    const std::optional<cloud::Team> &team);

} // namespace dunmar::calls
