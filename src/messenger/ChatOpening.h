#pragma once

#include "cloud/CloudRecords.h"
#include "messenger/ChatCrypto.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <qcorotask.h>

#include <optional>

// Received messages as the user sees them: envelopes opened through a memo,
// senders' keys checked against the pins, replays hidden, plain messages in
// end-to-end rooms marked. Main thread only, except the history batch.
namespace dunmar {

class DataVault;
class SettingsSuite;

namespace ChatCrypto {
struct Opened {
    QString text;
    std::optional<QString> id;
    bool unverified = false;
    std::optional<QByteArray> fileKey;
    std::optional<QString> name;
    QMap<QString, QString> extra;
    bool operator==(const Opened &) const = default;
};
} // namespace ChatCrypto

ChatCrypto::Opened openChatText(const QString &text, const QString &room, const QString &sender, const QString &me);
// The display form. A sealed text sets `sealed`; an unverified sender's
// message sets `unverified` and shows only the warning, unless reveal is
// true (the user asked to see it).
cloud::ChatMessage decryptChatMessage(const cloud::ChatMessage &message, const QString &room, const QString &me,
                                      bool reveal = false);
// What the sender really wrote, read back from a display form: none for a
// text that did not open, a hidden repeat or an unrevealed unverified one.
std::optional<QString> chatWrittenText(const cloud::ChatMessage &shown);
// The attachment's own name read back from a display form, without the mark
// of a file that travelled plain; empty without an attachment.
QString chatAttachmentName(const cloud::ChatMessage &shown);
QCoro::Task<QList<cloud::ChatMessage>> decryptChatHistory(QList<cloud::ChatMessage> messages, QString room,
                                                          QString me);
void markRoomEncrypted(const QString &room, const QDateTime &at);
std::optional<QDateTime> chatEncryptedSince(const QString &room);
// "chatE2E.<room>": the room has carried end-to-end messages.
bool isRoomEncrypted(const QString &room);
void applyChatExtras(const QMap<QString, QString> &extra, cloud::ChatMessage &message);
// Forgets every key, memo and guard of the run and wipes the chat cache.
void resetChatCrypto();

// What a new run starts without: the memo, wrap keys and replay guards in
// memory (the cache files stay). For tests of what a restart keeps.
void forgetChatOpeningRun();

// For tests: the vault and settings the functions above use (the shared ones by default).
void setChatOpeningSources(DataVault *vault, SettingsSuite *settings);

} // namespace dunmar
