#pragma once

#include "cloud/CloudRecords.h"
#include "messenger/ChatKeyDirectory.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The room screen's decisions that need no state: who the other members
// are, how fetched history joins the list, what the header and the panels
// say, what goes back into the composer and how a send travels.
namespace dunmar::chatroom {

using cloud::ChatMessage;
using cloud::ChatRoom;

// Direct rooms their account; groups their members but me; else the names but me.
QStringList peerAccounts(const ChatRoom &room, const QMap<QString, QString> &names, const QString &me);

// Not hidden on this device. A deletion marker shows, as the mark a message
// deleted for everyone leaves in its place.
bool isVisible(const ChatMessage &message, const QSet<QString> &hidden);

// What a message deleted for everyone leaves: its id, sender and time, the
// ref "deleted", nothing of what it carried.
ChatMessage deletionMarker(const ChatMessage &message);

// The opening's merge: the fetched messages (markers in their places), then
// the listed ones the fetch did not name that are newer than its last. A
// message deleted while the fetch ran (in `gone`) comes as its marker.
QList<ChatMessage> mergeHistory(const QList<ChatMessage> &current, const QList<ChatMessage> &fetched,
                                const QSet<QString> &gone = {});

// The reload's part: fetched messages not listed yet (the gone ones as markers).
QList<ChatMessage> newFromReload(const QList<ChatMessage> &current, const QList<ChatMessage> &fetched,
                                 const QSet<QString> &gone);

// A message by id: a listed one is replaced in place, a new one appended.
// Returns true when the list changed.
bool putById(QList<ChatMessage> &messages, const ChatMessage &message);

// Only team rooms name senders, never the own messages, once per run of one sender.
bool showsSenderName(const QString &kind, const QString &me, const ChatMessage *previousVisible,
                     const ChatMessage &message);

// The bubble's name of an author (ownName: the own account's name rather than "Вы").
QString senderName(const ChatRoom &room, const QMap<QString, QString> &names, const QString &me,
                   const QString &account, bool ownName = false, const QString &profileName = {});

QString roomTitle(const ChatRoom &room);
// The line under the title; awayUntil: the peer's break from its profile card.
QString roomSubtitle(const ChatRoom &room, const QMap<QString, QString> &names, const QString &me,
                     const std::optional<QDateTime> &awayUntil, const QDateTime &now);
// A group without members has no subtitle line.
bool hasSubtitle(const ChatRoom &room);

// The question before a send to a reader without a chat key: its title and
// its text (canWait: it offers to send sealed once the key is there).
QString plainSendTitle(const QString &kind);
QString plainSendWarning(const QString &kind, bool canWait);
QString keyChangeMessage(const QString &kind, const QStringList &keyAlert, const QMap<QString, QString> &names);

// The composer after a send failed while the user typed on: the failed
// text first, the new text on its own line after it.
QString restoredDraft(const QString &failed, const QString &typedMeanwhile);
QString trimmedText(const QString &text);

// Shift or Alt held with Return breaks the line; anything else sends.
bool returnBreaksLine(Qt::KeyboardModifiers modifiers);
// The text field's fallback: one "\n" more and nothing else changed.
bool isBareNewline(const QString &before, const QString &after);

inline constexpr const char *notSentNotice = ("Не отправилось");

} // namespace dunmar::chatroom
