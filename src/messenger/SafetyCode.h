#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The short code two people compare to check that their chat keys were not
// swapped: eight emoji and twelve digits, the same on both sides.
namespace dunmar::SafetyCode {

struct Code {
    QStringList icons; // eight entries of emojiTable()
    QString digits;    // twelve decimal digits, leading zeros kept
    bool operator==(const Code &) const = default;
};

// The 64 emoji the icons are drawn from; fixed on every device.
const QStringList &emojiTable();
// The 16 bytes the hash starts with; fixed on every device.
QByteArray label();

// The keys are sorted first, so compute(a, b) == compute(b, a).
Code compute(const QByteArray &ownKey, const QByteArray &peerKey);
// "123456789012" -> "1234 5678 9012"; the last group may be shorter.
QString groupDigits(const QString &text);
// The key to show for an account: the pending one when a change waits for
// trust, else the pinned one (base64), else none.
std::optional<QString> peerKey(const QString &account, const QMap<QString, QString> &pins,
                               const QMap<QString, QString> &pending);

} // namespace dunmar::SafetyCode
