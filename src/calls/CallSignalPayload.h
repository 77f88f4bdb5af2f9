#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace dunmar::calls {

// The "data" of one "signal": a peer-to-peer step between two devices.
// Every payload names its type and the sending device; one aimed at a known
// device also names that device in "to".
struct CallSignalPayload {
    // The payload types.
    static inline const QString join = QStringLiteral("join");
    static inline const QString offer = QStringLiteral("offer");
    static inline const QString answer = QStringLiteral("answer");
    static inline const QString ice = QStringLiteral("ice");
    static inline const QString restart = QStringLiteral("restart");
    static inline const QString media = QStringLiteral("media");
    static inline const QString recording = QStringLiteral("recording");
    static inline const QString decline = QStringLiteral("decline");
    static inline const QString busy = QStringLiteral("busy");
    static inline const QString leave = QStringLiteral("leave");
    static inline const QString answered = QStringLiteral("answered");
    static inline const QString dismiss = QStringLiteral("dismiss");

    QString type;                 // empty when absent
    QString device;               // the sender's device id; empty when absent or not a string
    std::optional<QString> to;    // the recipient device
    QString sdp;                  // "offer", "answer"
    QString candidate;            // "ice"
    int index = 0;                // "ice": the media line index
    std::optional<QString> mid;   // "ice", when the candidate has one
    bool video = false;           // "media": camera on or screen shared
    bool muted = false;           // "media"
    bool screen = false;          // "media"
    bool on = false;              // "recording"

    // A payload of a type with no further keys ("join", "restart", "decline"...).
    static CallSignalPayload of(const QString &type, std::optional<QString> to = std::nullopt);
    static CallSignalPayload description(const QString &type, const QString &sdp, const QString &to);
    static CallSignalPayload iceCandidate(const QString &candidate, int index, std::optional<QString> mid,
                                          const QString &to);
    static CallSignalPayload mediaFlags(bool video, bool muted, bool screen, const QString &to);
    static CallSignalPayload recordingFlag(bool on, const QString &to);

    // The keys of its type only.
    QJsonObject toJson() const;
    // Reads a received payload with its defaults. None for an "offer" or
    // "answer" without a string "sdp", an "ice" without a string "candidate",
    // and an "ice" whose integer "index" lies outside the signed 32-bit range.
    static std::optional<CallSignalPayload> fromJson(const QJsonObject &data);

    bool operator==(const CallSignalPayload &) const = default;
};

} // namespace dunmar::calls
