#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace dunmar::calls {

// One realtime message of the calls listener, as sent or as received.
// Sent: "call" (ticket, ring, video), "signal" (call, to, data), "hangup" (call).
// Received: "ring" (call, from, ticket, video), "signal" (call, from, data),
// "hangup" (call, from).
struct CallMessage {
    enum class Type { Call, Ring, Signal, Hangup };
    Type type = Type::Call;
    QString call;                // the call id; not carried by "call"
    QString from;                // received only: the sending account
    QString to;                  // "signal" sent: the recipient's account; not read on receipt
    QString ticket;              // "call" and "ring"
    bool ring = false;           // "call"
    std::optional<bool> video;   // "call": left out when none; "ring": false when absent
    QJsonObject data;            // "signal": the payload

    static CallMessage announce(const QString &ticket, bool ring, std::optional<bool> video = std::nullopt);
    static CallMessage signal(const QString &call, const QString &to, const QJsonObject &data);
    static CallMessage hangup(const QString &call);

    // An empty "from" is left out (a message being sent); "to" of a signal is always there.
    QJsonObject toJson() const;
    bool operator==(const CallMessage &) const = default;

    // Reads a received frame. None for a frame the engine does not act on: no
    // string "type" or "call", a type other than "ring", "signal" and "hangup",
    // a "signal" or "hangup" for another call than `currentCall` (or with no
    // current call), without a string "from", a "signal" without an object
    // "data", or one whose "to" names another device than `device`.
    static std::optional<CallMessage> fromJson(const QJsonObject &frame, const std::optional<QString> &currentCall,
                                               const QString &device);
};

} // namespace dunmar::calls
