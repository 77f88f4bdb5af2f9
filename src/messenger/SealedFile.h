#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files sealed whole in one AES-GCM box under a 32-byte key: the sealed chat
// cache's items and the voice-digest records. Blocking; run on a worker.
namespace dunmar {

// The plain bytes of the file, or none when it is missing, unreadable or
// does not open under the key.
std::optional<QByteArray> readSealedFile(const QString &path, const QByteArray &key);
// Sealed under a fresh nonce and put in place atomically, 0600, the folder
// made first. False when nothing was written.
bool writeSealedFile(const QString &path, const QByteArray &key, const QByteArray &plain);

} // namespace dunmar
