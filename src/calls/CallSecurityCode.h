#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::calls {

// The fingerprint of a session description: its first "a=fingerprint:" line,
// trimmed and upper-cased; none without such a line. A line with nothing
// after the prefix gives an empty fingerprint.
std::optional<QString> sdpFingerprint(const QString &sdp);

// Four symbols of `securityAlphabet` joined by spaces, from SHA-256 over the
// two fingerprints in ascending order, so both sides derive the same code.
// None when either fingerprint is empty: there is nothing to compare yet.
std::optional<QString> callSecurityCode(const QString &first, const QString &second);

// The 64 symbols, in the fixed order every device shares.
const QStringList &securityAlphabet();

} // namespace dunmar::calls
