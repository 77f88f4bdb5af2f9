#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace dunmar {

// The dossier of one acquaintance. The JSON object is also what the sync
// engine exchanges, so its keys and forms are fixed.
struct Person
{
    struct Note {
        QUuid id;
        QDateTime date;
        QString text;
        bool operator==(const Note &) const = default;
    };

    // The phone-book contact attached to the dossier.
    struct AttachedContact {
        QString name;
        std::optional<QString> phone;
        std::optional<QString> email;
        bool operator==(const AttachedContact &) const = default;
    };

    QUuid id;
    QString name;
    QString company;
    QString role;
    std::optional<QString> phone;
    QString email;
    QString metWhere;
    std::optional<QDateTime> metAt;
    QList<Note> notes;
    std::optional<QDateTime> followUp;
    std::optional<QString> followUpReminderID;
    QDateTime createdAt;
    std::optional<bool> pinned;
    std::optional<QString> account;
    std::optional<QString> nick;
    std::optional<AttachedContact> contact;

    bool operator==(const Person &) const = default;

    // "role · company", the non-empty ones.
    QString subtitle() const;
    // First letters of the first two space-separated words, or "?".
    QString initials() const;
    // The follow-up's day has begun (in the clock's zone).
    bool isFollowUpDue() const;
    // The same against a precomputed start of tomorrow (for long lists).
    bool isFollowUpDue(const QDateTime &startOfTomorrow) const { return followUp && *followUp < startOfTomorrow; }
    static QDateTime startOfTomorrow();
    bool isPinned() const { return pinned.value_or(false); }

    QJsonObject toJson() const;
    // Strict: a required key missing or mistyped, or a bad id, gives none.
    static std::optional<Person> fromJson(const QJsonValue &value);
};

QJsonArray peopleToJson(const QList<Person> &people);

// What a people file held: every record that decodes, and how many did not.
struct PeopleDecoded {
    QList<Person> people;
    int rejected = 0;
    bool isArray = false;
};
PeopleDecoded peopleFromJson(const QJsonValue &value);

} // namespace dunmar
