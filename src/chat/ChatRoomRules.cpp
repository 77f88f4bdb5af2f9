#include "chat/ChatRoomRules.h"

#include "kit/DateFormat.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"

#include <QHash>

namespace dunmar::chatroom {

namespace {
const QString deletedRef = QStringLiteral("deleted");
}

QStringList peerAccounts(const ChatRoom &room, const QMap<QString, QString> &names, const QString &me)
{
    if (room.account)
        return {*room.account};
    QStringList out;
    if (room.members) {
        for (const QString &m : *room.members)
            if (m != me)
                out.append(m);
        return out;
    }
    for (auto it = names.begin(); it != names.end(); ++it)
        if (it.key() != me)
            out.append(it.key());
    return out;
}

bool isVisible(const ChatMessage &message, const QSet<QString> &hidden)
{
    return !hidden.contains(message.id);
}

ChatMessage deletionMarker(const ChatMessage &message)
{
    ChatMessage marker;
    marker.id = message.id;
    marker.at = message.at;
    marker.sender = message.sender;
    marker.ref = deletedRef;
    marker.sealed = true; // carries nothing that travelled unencrypted
    return marker;
}

QList<ChatMessage> mergeHistory(const QList<ChatMessage> &current, const QList<ChatMessage> &fetchedAll,
                                const QSet<QString> &gone)
{
    if (fetchedAll.isEmpty())
        return current;
    const QDateTime since = fetchedAll.last().at;
    // Every id the fetch names and its place; a reply naming one id twice
    // keeps its last form once.
    QHash<QStringView, qsizetype> ids;
    ids.reserve(fetchedAll.size());
    bool asFetched = gone.isEmpty(); // no id twice, no mark: the fetch stands as it is
    for (const ChatMessage &m : fetchedAll) {
        if (m.ref == deletedRef)
            asFetched = false;
        const qsizetype before = ids.size();
        qsizetype &place = ids[QStringView(m.id)];
        if (ids.size() == before)
            asFetched = false;
        else
            place = ids.size() - 1;
    }
    QList<ChatMessage> result;
    if (asFetched) {
        result = fetchedAll; // shares the fetch's messages
    } else {
        result.resize(ids.size());
        for (const ChatMessage &m : fetchedAll)
            result[ids.value(QStringView(m.id))] = m.ref == deletedRef || gone.contains(m.id) ? deletionMarker(m) : m;
    }
    // Messages sent or received while the fetch ran: newer than its last one.
    for (const ChatMessage &m : current)
        if (m.at > since && !ids.contains(QStringView(m.id)))
            result.append(m);
    return result;
}

QList<ChatMessage> newFromReload(const QList<ChatMessage> &current, const QList<ChatMessage> &fetched,
                                 const QSet<QString> &gone)
{
    QSet<QString> known;
    known.reserve(current.size());
    for (const ChatMessage &m : current)
        known.insert(m.id);
    QList<ChatMessage> out;
    for (const ChatMessage &m : fetched) {
        if (known.contains(m.id))
            continue;
        known.insert(m.id); // a reply that names one id twice adds it once
        out.append(m.ref == deletedRef || gone.contains(m.id) ? deletionMarker(m) : m);
    }
    return out;
}

bool putById(QList<ChatMessage> &messages, const ChatMessage &message)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].id != message.id)
            continue;
        if (messages[i] == message)
            return false;
        messages[i] = message;
        return true;
    }
    messages.append(message);
    return true;
}

bool showsSenderName(const QString &kind, const QString &me, const ChatMessage *previousVisible,
                     const ChatMessage &message)
{
    if (kind != QLatin1String("team") || message.sender == me)
        return false;
    return !previousVisible || previousVisible->sender != message.sender;
}

QString senderName(const ChatRoom &room, const QMap<QString, QString> &names, const QString &me,
                   const QString &account, bool ownName, const QString &profileName)
{
    if (account == me) {
        if (!ownName)
            return uiText("Вы");
        if (!profileName.isEmpty())
            return profileName;
        if (names.contains(me))
            return names.value(me);
        return uiText("Участник");
    }
    if (names.contains(account))
        return isolatedName(names.value(account));
    if (room.kind == QLatin1String("direct"))
        return isolatedName(room.title);
    return uiText("Участник");
}

QString roomTitle(const ChatRoom &room)
{
    return room.kind == QLatin1String("team") ? uiText("Общий") : isolatedName(room.title);
}

QString roomSubtitle(const ChatRoom &room, const QMap<QString, QString> &names, const QString &me,
                     const std::optional<QDateTime> &awayUntil, const QDateTime &now)
{
    if (room.kind == QLatin1String("team"))
        return uiText("Вся команда «%1»").arg(isolatedName(room.title));
    if (room.kind == QLatin1String("group")) {
        QStringList parts;
        for (const QString &m : room.members.value_or(QStringList())) {
            if (m == me)
                parts.append(uiText("Вы"));
            else if (names.contains(m))
                parts.append(isolatedName(names.value(m)));
            else
                parts.append(uiText("участник"));
        }
        return parts.join(QStringLiteral(", "));
    }
    if (room.account && awayUntil && *awayUntil > now)
        return uiText("на перерыве до %1").arg(timeFormatter().format(*awayUntil));
    return uiText("Личная переписка");
}

bool hasSubtitle(const ChatRoom &room)
{
    return room.kind != QLatin1String("group") || (room.members && !room.members->isEmpty());
}

QString plainSendTitle(const QString &kind)
{
    return kind == QLatin1String("direct") ? uiText("У собеседника ещё нет ключа шифрования")
                                           : uiText("Не у всех участников есть ключ шифрования");
}

QString plainSendWarning(const QString &kind, bool canWait)
{
    const bool direct = kind == QLatin1String("direct");
    QString why = direct ? uiText("Собеседник ещё не запускал Дунмар с шифрованием переписки или пользуется версией "
                                  "без него.")
                         : uiText("Кто-то из участников ещё не запускал Дунмар с шифрованием переписки или пользуется "
                                  "версией без него.");
    if (canWait)
        why += QLatin1Char(' ') + uiText("Сообщение может подождать ключа и уйти зашифрованным.");
    return why + QLatin1Char(' ')
           + uiText("Без шифрования его сможет прочитать и сервер, и до перезапуска приложения в этой переписке больше "
                    "не спросим.");
}

QString keyChangeMessage(const QString &kind, const QStringList &keyAlert, const QMap<QString, QString> &names)
{
    if (kind == QLatin1String("direct"))
        return uiText("Ключ шифрования собеседника изменился. Возможно, он переустановил Дунмар — или кто-то пытается "
                      "подменить ключ. Пока вы не сверите код, сообщения не уходят.");
    QStringList who;
    for (const QString &account : keyAlert)
        who.append(names.contains(account) ? names.value(account) : uiText("Участник"));
    return uiText("Ключ шифрования изменился у: %1. Пока вы не сверите код, сообщения в эту переписку не уходят.")
        .arg(who.join(QStringLiteral(", ")));
}

QString trimmedText(const QString &text)
{
    return text.trimmed();
}

QString restoredDraft(const QString &failed, const QString &typedMeanwhile)
{
    if (trimmedText(typedMeanwhile).isEmpty())
        return failed;
    return failed + QLatin1Char('\n') + typedMeanwhile;
}

bool returnBreaksLine(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::AltModifier);
}

bool isBareNewline(const QString &before, const QString &after)
{
    if (after.size() != before.size() + 1)
        return false;
    return after.count(QLatin1Char('\n')) > before.count(QLatin1Char('\n'));
}

} // namespace dunmar::chatroom
