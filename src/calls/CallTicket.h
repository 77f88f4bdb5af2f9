#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::calls {

// What a call ticket tells: its first dot-separated part is unpadded
// base64url of a JSON object {"c": call id, "r": room, "m": members (the
// caller first), "e": expiry in ms since the epoch}. An "e" that is a number
// but no whole count of ms in [0, 2^53) makes the whole ticket unreadable.
struct CallTicket {
    QString callID;
    std::optional<QString> room;
    QStringList members; // empty when absent or of another type
    qint64 expiryMs = 0; // 0 when absent or not a number

    bool operator==(const CallTicket &) const = default;
};

// None when the ticket cannot be read, its "c" is not a string or its "e"
// is out of range.
std::optional<CallTicket> parseCallTicket(const QString &ticket);

} // namespace dunmar::calls
