#pragma once

#include "sync/Merge.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace dunmar {
class DataVault;
}

namespace dunmar::sync {

// What a sealed payload belongs to: the account, the collection, and the
// payload's own version, one above the one it was merged from, whatever the
// back end numbers the upload. A payload opens only for the same three.
struct PayloadLabel {
    QString account;
    QString name;
    qint64 version = 0;
};

// The sealed payload: "DSP1", the label's version as 8 bytes big-endian, then
// the vault's sealed data (associated data: `labelBytes`) of the labelled
// payload. Older payloads are the vault's sealed data of the plain payload.
inline const QByteArray sealedPayloadMagic = QByteArrayLiteral("DSP1");

// {"account":…,"name":…,"version":…}, keys sorted, no whitespace.
QByteArray labelBytes(const PayloadLabel &label);
// The label's members, then "items" as in the payload.
QByteArray labelledPayload(const PayloadLabel &label, const ItemMap &items);
// `labelled` (the labelled payload) sealed under the label; none without the
// account key, for a version out of 1…2^53, or when sealing fails. On the
// vault's thread.
std::optional<QByteArray> sealPayload(const DataVault &vault, const PayloadLabel &label, const QByteArray &labelled);

struct OpenedPayload {
    enum class Kind {
        Sealed,     // labelled for this account and collection
        Legacy,     // sealed before payloads carried a label: version 0
        Plain,      // never sealed: version 0
        Foreign,    // labelled, but not for this account and collection, or altered
        Unreadable, // no payload: does not open, or no "items" object inside
    };
    Kind kind = Kind::Unreadable;
    qint64 version = 0;
    ItemMap items; // canonical
};
OpenedPayload openPayload(const DataVault &vault, const QString &account, const QString &name,
                          const QByteArray &bytes);

// A download may meet the base only when its sealed version is above the
// base's; a base that knows none takes any, so an older payload counts once.
bool newerThanBase(qint64 version, std::optional<qint64> baseVersion);

} // namespace dunmar::sync
