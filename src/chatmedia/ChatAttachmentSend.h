#pragma once

#include "cloud/CloudRecords.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatSealDecision.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {
class DunmarCloud;
}

// The one road by which a local file leaves as a chat message: the
// composer's queue and forwarding both take it.
namespace dunmar::chatmedia {

// 99 999 999 bytes is the largest file that goes.
inline constexpr qint64 chatAttachmentSizeLimit = 100'000'000;
inline constexpr const char *chatAttachmentTooLargeNotice = "Файл больше 100 МБ — не отправить";
inline constexpr const char *chatAttachmentUploadNotice = "Файл не загрузился — проверьте интернет";
inline const QString chatAttachmentNoticeIcon = QStringLiteral("exclamationmark.triangle");

// The one size check, asked again before a picked file is queued. A file
// whose size cannot be read counts as 0 bytes.
bool chatAttachmentTooLarge(qint64 size);
bool chatAttachmentFileTooLarge(const QString &path);

// The file that goes. path is only read, never deleted here.
struct ChatAttachmentFile {
    QString path;
    QString kind;  // "photo", "video" (a circle too), "voice" or "file"
    QString name;  // the display name with its extension
    double duration = 0;
    qint64 width = 0, height = 0;
};

// Where it goes and how.
struct ChatAttachmentTarget {
    QString room;
    QStringList readers; // chatRoomReaders() of the room
    QString me;
    std::optional<cloud::ChatReply> reply;
    std::optional<QString> forwardedFrom; // the first author's name
    bool mustSeal = false;                // never plain (forwarding from a sealed room or a sealed file)
};

// What the send asks of the chat core, one call each; core() is the
// program's wiring, tests replace single calls.
struct ChatAttachmentServices {
    // Takes the seal decision; tells the user nothing (the send does).
    std::function<QCoro::Task<ChatSealDecision>(QString room, QStringList readers, DunmarCloud *cloud,
                                                bool mustSeal)>
        sealDecision;
    // text, file key, file name, extras, room, me, keys -> envelope
    std::function<std::optional<QString>(const QString &, const QByteArray &, const QString &,
                                         const QMap<QString, QString> &, const QString &, const QString &,
                                         const QMap<QString, QString> &)>
        seal;
    std::function<void(const QString &room, const QDateTime &at)> markEncrypted;
    std::function<cloud::ChatMessage(const cloud::ChatMessage &, const QString &room, const QString &me)>
        decryptMessage;
    // Seals a copy into the scratch folder, off the main thread.
    std::function<QCoro::Task<std::optional<ChatCrypto::SealedFile>>(QString path)> sealFile;
    // The sender's own copy in the file cache, so that its bubble needs no
    // download: attach carries the storage key, the display name and, when
    // sealed, the file key. Best effort, off the main thread.
    std::function<QCoro::Task<>(QString source, cloud::Attach attach)> keepCopy;

    static ChatAttachmentServices core();
};

// Sends one file as a message into target.room: sealed with a fresh file key
// and uploaded as "e2e.bin" when the decision gives keys (the record then
// says "🔒" and carries no key; "f" and "n" travel in the envelope), plain
// when the decision allows it, nothing when refused. Returns the message as
// the room shows it, or none when nothing went (the user was told why,
// except when the back end lost the message after the upload).
QCoro::Task<std::optional<cloud::ChatMessage>> sendChatAttachment(ChatAttachmentFile file, ChatAttachmentTarget target,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice,
                                                                  ChatAttachmentServices services);
// The same with the core's services.
QCoro::Task<std::optional<cloud::ChatMessage>> sendChatAttachment(ChatAttachmentFile file, ChatAttachmentTarget target,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice);

} // namespace dunmar::chatmedia
