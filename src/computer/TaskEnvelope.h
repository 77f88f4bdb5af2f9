#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The sealed task envelope: one JSON object written by hand, keys in a fixed
// order, sealed with the account's agent key into "e2e:" and base64 of the
// AES-256-GCM box (12-byte nonce, cipher text, 16-byte tag).
namespace dunmar::computer {

// A lone string as the JSON writer writes it: quotes, backslashes, control
// characters and the slash escaped; "\"\"" when the text is not valid UTF-16.
QString jsonQuoted(const QString &text);

// {"text":…,"dir":…,"n":"<UUID upper case>","at":<milliseconds>[,"computer":…]}; "computer",
// the id of the computer the task is for, only when there is one (the agent
// refuses the task on any other).
QString taskJson(const QString &text, const QString &dir, const QUuid &n, const QDateTime &at,
                 const QString &computer = QString());

// The sealed envelope, or none when there is no key or sealing failed.
std::optional<QString> sealTask(const std::optional<QByteArray> &key, const QString &text, const QString &dir,
                                const QDateTime &at, const QString &computer = QString());

// The plain JSON inside an envelope, or none when it does not open.
std::optional<QString> openTask(const QByteArray &key, const QString &sealed);

} // namespace dunmar::computer
