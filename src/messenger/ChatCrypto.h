#pragma once

#include "cloud/CloudRecords.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// End-to-end sealing of chat texts and attachment files. An envelope is
// "e2c1:" and the base64 of {"v", "p", "c", "k"}: the inner JSON sealed under
// a fresh content key, that key boxed for every reader under an X25519 +
// HKDF wrap key of (room, sender, reader). Every failure returns nothing.
namespace dunmar::ChatCrypto {

inline const QString envelopePrefix = QStringLiteral("e2c1:");
// The 12 ASCII bytes at the head of the HKDF info; the same on every device.
QByteArray wrapLabel();

// own pub | sender pub | room | sender | me  ->  wrap key
using WrapKeys = QHash<QString, QByteArray>;

// What an opened envelope holds.
struct Core {
    QString text;
    std::optional<QString> inner;        // "i", the replay guard's key
    std::optional<QByteArray> fileKey;   // "f", absent when not base64
    std::optional<QString> name;         // "n"
    QMap<QString, QString> extra;        // only the keys of chatExtraKeys()
    QString senderPub;                   // base64, encoded again from the parsed key
    bool operator==(const Core &) const = default;
};

// "ri", "rt", "rs", "fw"
const QStringList &chatExtraKeys();
bool isEnvelope(const QString &text);

// keys: account id -> base64 public key, the own account included.
// identity: the raw X25519 private key of the own account.
std::optional<QString> sealChatMessage(const QString &text, const std::optional<QByteArray> &fileKey,
                                       const std::optional<QString> &name, const QMap<QString, QString> &extras,
                                       const QString &room, const QString &me, const QMap<QString, QString> &keys,
                                       const QByteArray &identity);
// sender: the account the back end delivered the message from. wrapKeys
// gains the wrap key it had to derive, even when opening fails later.
std::optional<Core> openChatEnvelope(const QString &text, const QString &room, const QString &sender,
                                     const QString &me, const QByteArray &identity, WrapKeys &wrapKeys);

QMap<QString, QString> chatMessageExtras(const std::optional<cloud::ChatReply> &reply,
                                         const std::optional<QString> &forwardedFrom);
QMap<QString, QString> filterChatExtras(const QMap<QString, QString> &extras);

struct SealedFile {
    QString path;    // "sealed-<UUID>.bin" in the private scratch folder, 0600
    QByteArray key;  // 32 raw bytes
};
// Bytes done and bytes in all, called after every block on the working thread.
using FileProgress = std::function<void(qint64 done, qint64 total)>;
// Both stream in blocks of 1 MiB; blocking, so callers run them on a worker.
std::optional<SealedFile> sealChatFile(const QString &path, const FileProgress &progress = {});
// x.bin with name "a.jpg" opens into x.open.jpg beside it (chatfiles'
// naming rule); an existing opened file is returned as it is.
std::optional<QString> openChatFile(const QString &sealedPath, const QByteArray &key, const QString &name,
                                    const FileProgress &progress = {});

} // namespace dunmar::ChatCrypto
