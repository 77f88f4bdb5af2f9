#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace dunmar {

struct Person;

// Trimmed, lower-cased, one leading "@" removed.
QString normalizeNick(const QString &text);
// The message of the first broken rule, or none when the nickname is acceptable.
std::optional<QString> validateNick(const QString &text);

// The back end offers nicknames: its feature map says "nick": true.
bool nicksAvailable(const std::optional<QMap<QString, bool>> &features);

// An account id as the back end issues them: Latin letters, digits, "-" and
// "_", 1 to 64 of them, starting with a letter or digit. Anything else from the
// back end is never linked to a dossier.
bool isAccountId(const QString &account);

// The conversation the messenger should open next.
struct ChatTarget {
    QString account;
    QString name;
    std::optional<QString> nick;
    bool operator==(const ChatTarget &) const = default;
};
// None when the dossier has no account.
std::optional<ChatTarget> chatTargetFor(const Person &person);

struct KnownAccount {
    QString account;
    QString name;
    bool operator==(const KnownAccount &) const = default;
};
// Direct-chat partners, then team members, each account once and never the
// user's own, sorted by name without regard to case (stable).
QList<KnownAccount> knownAccounts(const std::optional<QString> &own, const QList<cloud::ChatRoom> &rooms,
                                  const QList<cloud::Member> &members);

} // namespace dunmar
