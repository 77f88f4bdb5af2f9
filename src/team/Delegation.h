#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace dunmar {

// One task handed to another person. Field order is the order of the keys in
// "team.json".
struct Delegation
{
    QUuid id;
    QString title;
    QString person;                       // groups, counts and phone look-ups go by this name
    std::optional<QString> phone;
    std::optional<QString> assignee;      // the assignee's account, when they use the program
    std::optional<QDateTime> due;
    std::optional<QString> note;
    QDateTime createdAt;
    std::optional<QDateTime> sentAt;
    bool done = false;
    std::optional<QDateTime> doneAt;
    std::optional<bool> pinned;
    std::optional<QString> checkReminderID;
    std::optional<QUuid> meetingID;
    std::optional<QUuid> planTaskID;
    std::optional<QString> shareCode;     // the back end's code; the web link ends in "/t/<code>"
    std::optional<QString> shareURL;
    std::optional<bool> shareUploaded;
    std::optional<bool> shareFailed;      // the last upload reached the back end and failed; retried by the sync
    std::optional<QString> state;         // "sent", then a status's raw value

    bool operator==(const Delegation &) const = default;

    // A new open record made now.
    static Delegation make(const QString &title, const QString &person);

    bool isPinned() const { return pinned.value_or(false); }
    bool isUploaded() const { return shareUploaded.value_or(false); }
    // Open, its upload failed and no later one landed: whatever went out, the
    // back end does not have it yet.
    bool deliveryFailed() const { return !done && shareFailed.value_or(false) && !isUploaded(); }

    // The message that carries the assignment: up to four lines.
    QString shareText() const;
    QString shareText(bool english) const;
    // Due on a day before today, in the clock's zone; never when done.
    bool isOverdue() const;
    // The same against today's date in that zone (for long lists).
    bool isOverdue(const QDate &today, const QTimeZone &zone) const;

    QJsonObject toJson() const;
    // Strict: a required key missing, or any value of the wrong type, gives
    // none and the reason.
    static std::optional<Delegation> fromJson(const QJsonObject &o, QString *why = nullptr);
};

} // namespace dunmar
