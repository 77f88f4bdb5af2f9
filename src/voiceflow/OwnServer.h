#pragma once

#include <QString>

#include <qcorotask.h>

#include <optional>

class QNetworkAccessManager;

namespace dunmar {

// The user's own recognition server: the WAV file streamed in one POST
// ("audio/wav", "Content-Language" "ru" or "en"), 300 s on the clock. A 200
// reply gives its JSON "text" (trimmed, maybe empty) or its body as text
// (none when empty). Every redirect hop must pass the address rule; a body
// over 4 MiB, any other status or a transport error give none.
namespace ownServer {
inline constexpr qint64 timeoutMs = 300'000;
inline constexpr qint64 bodyLimit = 4 * 1024 * 1024;
// What a 200 reply's body says.
std::optional<QString> readReply(const QByteArray &body);
} // namespace ownServer

QCoro::Task<std::optional<QString>> transcribeOnOwnServer(QString file, QString server, bool english,
                                                          QNetworkAccessManager *network = nullptr);

} // namespace dunmar
