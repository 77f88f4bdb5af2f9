#pragma once

#include "assistant/AssistantReply.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace dunmar {

// A person a spoken name may mean.
struct PersonCandidate {
    enum class Source { Dossier, Dunmar, Team, Calendar };

    QString name;
    std::optional<QString> account;
    std::optional<QUuid> personID;
    Source source = Source::Dossier;

    friend bool operator==(const PersonCandidate &, const PersonCandidate &) = default;

    // "acc:<account>", else "cal:<name>" without a dossier id, else "doc:<UUID>".
    QString id() const;
    QString sourceText() const;
};

// Lower case, ё as е, runs of letters joined by single spaces.
QString nameKey(const QString &name);

// Where people are looked for, read from the stores by the caller. A source
// that has not landed or loaded stays empty.
struct PeopleSources {
    struct DossierEntry {
        QUuid id;
        QString name;
        std::optional<QString> account;
    };
    struct Account {
        QString account;
        QString name;
        bool me = false; // team members only
    };
    QList<DossierEntry> dossier;
    QList<Account> directChats; // the peer's account and shown name
    QList<Account> team;
    QList<Account> cards;
    std::optional<QString> ownAccount;
    bool calendarAccess = false;
    // Attendee names of the events within 60 days either side, event by event.
    QStringList calendarAttendees;
    // The tolerant comparison of names (candidate's name first, spoken second).
    std::function<bool(const QString &, const QString &)> namesMatch;
};

QList<PersonCandidate> personCandidates(const QString &spoken, const PeopleSources &sources);

// The reply that asks which person is meant: one choice per candidate and
// "new" last; `pick` carries the command on with the chosen id.
AssistantReply personPickReply(const QString &spoken, const QList<PersonCandidate> &candidates,
                               std::function<AssistantReply(const QString &id)> pick);

} // namespace dunmar
