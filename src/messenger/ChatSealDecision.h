#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <functional>

namespace dunmar {

class DunmarCloud;

// Whether an outgoing chat message is sealed with the readers' keys, goes
// plain, or does not go at all (the user was told why).
struct ChatSealDecision {
    enum class Kind { SealWith, SendPlain, Refused };
    Kind kind = Kind::Refused;
    QMap<QString, QString> keys; // SealWith: account id -> base64 public key
    bool operator==(const ChatSealDecision &) const = default;
};

using ChatNotice = std::function<void(const QString &icon, const QString &text)>;

inline const QString chatSealNoticeIcon = QStringLiteral("lock.trianglebadge.exclamationmark");

// The one decision before anything of a message leaves the device. readers:
// chatRoomReaders() of the room; mustSeal: the content may never go plain.
QCoro::Task<ChatSealDecision> reportChatSealFailure(QString room, QStringList readers, DunmarCloud *cloud,
                                                    bool mustSeal, ChatNotice notice);

} // namespace dunmar
