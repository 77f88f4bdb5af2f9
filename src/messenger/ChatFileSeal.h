#pragma once

#include "messenger/ChatCrypto.h"

#include <QByteArrayView>
#include <QString>

// The streamed file box behind sealChatFile and openChatFile: the combined
// AES-GCM layout (nonce, ciphertext, tag) read and written a block at a time.
namespace dunmar::ChatCrypto::fileBox {

inline constexpr qint64 blockBytes = 1 << 20;

// Seals the file at in into out under key and nonce (an empty nonce: a fresh
// random one). out is created 0600 or truncated; on failure it is removed.
bool sealInto(const QString &in, const QString &out, QByteArrayView key, QByteArrayView nonce,
              const FileProgress &progress = {});
// Opens the box at sealed into out; out appears, 0600, only when the tag held.
bool openInto(const QString &sealed, const QString &out, QByteArrayView key, const FileProgress &progress = {});

} // namespace dunmar::ChatCrypto::fileBox
