#pragma once

#include "sync/Merge.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace dunmar::sync {

// The payload: {"items":{<id>:<item>,…}}, ids ascending, no whitespace.
QByteArray payload(const ItemMap &items);
// `head` (an object's opening and the members before "items", each with its
// comma), then "items" as in the payload and the closing brace.
QByteArray withItems(QByteArray head, const ItemMap &items);
// The items of a payload (any object with an "items" object), canonical;
// none when the bytes are no such object.
std::optional<ItemMap> readPayload(const QByteArray &bytes);
// Every value of an "items" object in canonical form.
ItemMap canonicalItems(const QJsonObject &items);

// A collection's version as the back end and the snapshots give it: a whole
// number from 0 to 2^53 - 1; none for anything else.
std::optional<qint64> versionOf(const QJsonValue &value);

// The base snapshot: {"version":V,"account":"…","sealedVersion":S,"items":{…}}.
// S, the version sealed inside the payload both sides agreed on, is left
// out when none is known (older snapshots, nothing sealed yet).
inline constexpr qint64 maxSealedVersion = qint64(1) << 53; // exact as a JSON number
struct Base {
    qint64 version = 0;
    ItemMap items;
    std::optional<qint64> sealedVersion;
};
QByteArray snapshotBytes(qint64 version, const std::optional<QString> &account, const ItemMap &items,
                         std::optional<qint64> sealedVersion = std::nullopt);
// The snapshot's base, or (0, empty) when it is not one or names another account.
Base readSnapshot(const QByteArray &bytes, const std::optional<QString> &account);

// The account as it goes into file names: the id itself when it is
// [A-Za-z0-9_-]{1,64}, else its SHA-256 in hex; "none" without an account.
QString accountFileTag(const std::optional<QString> &account);
// "<folder>/<name>.<tag>.base.json", or empty when the name is no plain file name.
QString basePath(const QString &folder, const QString &name, const std::optional<QString> &account);
// The older file name, read only.
QString legacyBasePath(const QString &folder, const QString &name);

// The version key of knownVersions: "<account>|<name>".
QString versionKey(const std::optional<QString> &account, const QString &name);

} // namespace dunmar::sync
