#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::calls {

// One STUN or TURN server of a call, as the back end lists it.
struct IceServer {
    QStringList urls;
    std::optional<QString> username;
    std::optional<QString> credential;

    bool operator==(const IceServer &) const = default;
};

// The servers of a reply's "ice" (absent allowed), in order. "urls" is a list
// of texts or one text; only "stun:", "turn:" and "turns:" URLs are kept, and
// an entry left with none is skipped. Skipped URLs are told in one
// diagnostics line (their count, not their text).
QList<IceServer> iceServers(const QJsonValue &value);

} // namespace dunmar::calls
