#pragma once

#include "chatmedia/ChatAttachmentSend.h"
#include "cloud/CloudRecords.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatSealDecision.h"
#include "messenger/Realtime.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {

class DunmarCloud;

// A text the user chose to send sealed once every reader has a key.
struct ChatWaitingText {
    QString text;
    std::optional<cloud::ChatReply> reply;
    bool quote = false;
    bool operator==(const ChatWaitingText &) const = default;
    QJsonObject toJson() const;
    static std::optional<ChatWaitingText> fromJson(const QJsonObject &o);
};

// What a room screen asks of the chat core, one call each. core() is the
// program's wiring; tests replace single calls.
struct ChatRoomServices {
    using Messages = QList<cloud::ChatMessage>;

    std::function<QCoro::Task<ChatRoomKeys>(QString room, QStringList readers, DunmarCloud *cloud)> roomKeys;
    std::function<void()> forgetRoomKeys;
    // text, extras, room, me, keys -> envelope
    std::function<std::optional<QString>(const QString &, const QMap<QString, QString> &, const QString &,
                                         const QString &, const QMap<QString, QString> &)>
        seal;
    std::function<std::optional<QByteArray>()> ownPublicKey; // raw X25519
    std::function<void(const QString &room, const QDateTime &at)> markEncrypted;
    std::function<bool(const QString &room)> roomSealed;
    std::function<bool(const QString &room)> plainAllowed;
    // Texts that wait for a reader's key, to go sealed once it is published:
    // kept across restarts, sealed with the account key; none without one.
    std::function<QList<ChatWaitingText>(const QString &room)> loadWaiting;
    std::function<void(const QString &room, const QList<ChatWaitingText> &texts)> saveWaiting;
    std::function<void(const QString &room)> allowPlain;

    std::function<std::optional<Messages>(const QString &room)> peekCached;
    std::function<QCoro::Task<std::optional<Messages>>(QString room)> loadCached;
    std::function<void(const QString &room, const Messages &messages)> saveCached;
    std::function<QCoro::Task<Messages>(Messages messages, QString room, QString me)> decryptHistory;
    std::function<cloud::ChatMessage(const cloud::ChatMessage &, const QString &room, const QString &me, bool reveal)>
        decryptMessage;

    std::function<void(const QString &name, Realtime::Listener listener)> setListener;
    std::function<bool()> connected;
    std::function<bool(const QString &room)> isTyping;
    std::function<void(const QString &room, const QStringList &to)> sendTyping;

    std::function<std::optional<QDateTime>(const QString &account)> awayUntil; // the peer's break

    // Attachments: the local file of one (downloaded once, opened when sealed),
    // and what their send asks: attachmentSend when set, else the core's with
    // the decision, the room mark and the opening taken from the calls above.
    std::function<QCoro::Task<std::optional<QString>>(cloud::Attach attach, DunmarCloud *cloud)> fetchAttachment;
    std::optional<chatmedia::ChatAttachmentServices> attachmentSend;
    chatmedia::ChatAttachmentServices attachmentServices() const;

    // The keys of the room's readers and what they allow for its content.
    QCoro::Task<ChatSealDecision> sealDecision(QString room, QStringList readers, DunmarCloud *cloud,
                                               bool mustSeal) const;

    static ChatRoomServices core();
    // What rooms made from now on start with (core() when none): views
    // under test and benchmarks answer from memory.
    static ChatRoomServices standard();
    static void setStandard(std::optional<ChatRoomServices> services);
};

// The program's fetchAttachment.
QCoro::Task<std::optional<QString>> fetchRoomAttachment(cloud::Attach attach, DunmarCloud *cloud);

} // namespace dunmar
