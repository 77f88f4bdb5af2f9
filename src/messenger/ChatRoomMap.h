#pragma once

#include "cloud/CloudRecords.h"

#include <QVariantMap>

// A room record as QML hands it around: the keys of the record's fields
// ("id", "title", "kind", "lastText", "lastAt" as ISO text, "lastSender",
// "account", "group", "members", "owner", "lastRef"); absent ones left out.
namespace dunmar {

QVariantMap chatRoomToMap(const cloud::ChatRoom &room);
cloud::ChatRoom chatRoomFromMap(const QVariantMap &map);

} // namespace dunmar
