#pragma once

#include "projects/Project.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace dunmar {

// The shared-board format: every date a JSON number of milliseconds since
// 1970 UTC, ids as upper-case text, ill-typed values read as their defaults.

// The stand-in for a missing board stamp, the same on every device.
QDateTime boardDistantPast();
// A date as whole milliseconds, or JSON null.
QJsonValue boardMillis(const std::optional<QDateTime> &date);
// A number of milliseconds between the years 1 and 9999 (rounded to whole
// milliseconds), else no date.
std::optional<QDateTime> boardDate(const QJsonValue &value);
// A whole number whose size is at most 2^53 (the integer part of any other
// such number when `truncate`), else none.
std::optional<qint64> boardWhole(const QJsonValue &value, bool truncate);

QJsonObject boardCardObject(const Project::Card &card);
Project::Member boardMember(const QJsonObject &object);
// The board object of a project (its share envelope never travels in it).
QJsonObject boardObject(const Project &project);

// What a receiver reads; `now` stands in for a missing creation date.
std::optional<Project::Card> readBoardCard(const QJsonObject &object, const QDateTime &now);
std::optional<Project::Attachment> readBoardFile(const QJsonObject &object, const QDateTime &now);

// A card's stamp: `updatedAt`, else `createdAt`.
inline QDateTime cardStamp(const Project::Card &card) { return card.updatedAt.value_or(card.createdAt); }
// The latest of a board's stamps: `metaAt`, every card stamp and tombstone.
QDateTime latestStamp(const Project &project);

// How far past this device's clock a board stamp may lie: a peer's later
// stamp is taken as `now` plus this, and a local edit is never stamped later.
constexpr qint64 boardStampLeadMs = 60'000;
// A stamp from a peer, no later than `now` + 60 s.
QDateTime peerStamp(const QDateTime &stamp, const QDateTime &now);
// The stamp of a local edit of `project`: 1 ms past its latest stamp, or
// `now` when that is later, but never past `now` + 60 s.
QDateTime editStamp(const Project &project, const QDateTime &now);

} // namespace dunmar
