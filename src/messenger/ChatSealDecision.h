#pragma once

#include "messenger/ChatKeyDirectory.h"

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
    const char *refusal = nullptr; // Refused: the notice, untranslated
    bool operator==(const ChatSealDecision &) const = default;
};

inline constexpr const char *chatKeyChangedRefusal =
    "Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло";
inline constexpr const char *chatSealFailedRefusal = "Не получилось зашифровать — сообщение не ушло. Повторите";
inline constexpr const char *chatOldClientRefusal =
    "У собеседника ещё нет ключа шифрования — откройте переписку, чтобы решить, как отправить";

// The decision once the keys are known. roomEncrypted: the room has carried
// sealed messages; plainAllowed: the user agreed to send plain in it.
ChatSealDecision chatSealDecision(const ChatRoomKeys &keys, bool roomEncrypted, bool plainAllowed, bool mustSeal);

using ChatNotice = std::function<void(const QString &icon, const QString &text)>;

inline const QString chatSealNoticeIcon = QStringLiteral("lock.trianglebadge.exclamationmark");

// Fetches the keys and decides, telling the user why when refused. readers:
// chatRoomReaders() of the room; mustSeal: the content may never go plain.
QCoro::Task<ChatSealDecision> reportChatSealFailure(QString room, QStringList readers, DunmarCloud *cloud,
                                                    bool mustSeal, ChatNotice notice);

} // namespace dunmar
