#pragma once

#include "cloud/CloudRecords.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The JSON of the sealed chat cache's records: the room list
// {"rooms", "names", "me"} and a room's array of messages. Dates are seconds
// since 2001, bytes base64. Reading is strict: a required field that is
// missing or of another type makes the whole record unreadable.
namespace dunmar::chatcache {

QByteArray encodeRooms(const cloud::ChatRoomList &list);
std::optional<cloud::ChatRoomList> decodeRooms(const QByteArray &json);

QByteArray encodeMessages(const QList<cloud::ChatMessage> &messages);
std::optional<QList<cloud::ChatMessage>> decodeMessages(const QByteArray &json);

} // namespace dunmar::chatcache
