#pragma once

#include "tasks/TaskItem.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace dunmar {

// A meeting id from outside (a file name, a link): exactly the 36-character
// hyphenated form, either case; anything else is refused.
std::optional<QUuid> parseMeetingId(QStringView text);

struct Speaker {
    qint64 id = 0;
    QString name;
    qint64 color = 0;

    bool operator==(const Speaker &) const = default;
    QJsonObject toJson() const;
    static std::optional<Speaker> fromJson(const QJsonValue &v);
};

// A name the user gave a voice: not a default one ("Голос <n>", "Speaker <n>")
// and not the user's own ("Я", "Вы", "Me", "You").
bool isNamedSpeaker(const QString &name);

struct Turn {
    qint64 id = 0;
    qint64 speaker = 0;
    double start = 0;
    double end = 0;
    QString text;
    std::optional<bool> marked;

    bool operator==(const Turn &) const = default;
    QJsonObject toJson() const;
    static std::optional<Turn> fromJson(const QJsonValue &v);

    // The start as a clock reading: "0:07", "59:59", "1:00:00".
    QString timeText() const;
};

struct PlanTask {
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QString> detail;
    std::optional<qint64> owner;
    std::optional<QDateTime> due;
    TaskItem::Priority priority = TaskItem::Priority::Important;
    bool done = false;
    bool sent = false;
    std::optional<QString> reminderID;
    std::optional<QString> quote;

    bool operator==(const PlanTask &) const = default;
    QJsonObject toJson() const;
    static std::optional<PlanTask> fromJson(const QJsonValue &v);
};

struct PlanStage {
    QUuid id = QUuid::createUuid();
    QString title;
    QString goal;
    QList<PlanTask> tasks;

    bool operator==(const PlanStage &) const = default;
    QJsonObject toJson() const;
    static std::optional<PlanStage> fromJson(const QJsonValue &v);

    // The most urgent priority of the tasks; later for an empty stage.
    TaskItem::Priority topPriority() const;
};

// One recorded meeting or call with what its analysis made of it; the file
// "<id>.json" of the meeting folder holds exactly this form.
struct Meeting {
    enum class Status { Recorded, Processing, Ready, Failed };

    QUuid id = QUuid::createUuid();
    QString title;
    QDateTime createdAt;
    double duration = 0;
    Status status = Status::Recorded;
    std::optional<QString> failure;
    QList<Speaker> speakers;
    QList<Turn> turns;
    QString summary;
    QStringList decisions;
    QStringList questions;
    QList<PlanStage> stages;
    std::optional<QString> source;
    std::optional<QString> contact;
    std::optional<bool> pinned;
    std::optional<bool> fixedTitle;

    bool operator==(const Meeting &) const = default;

    QJsonObject toJson() const;
    // Strict: none when a required key is missing, a value has the wrong type,
    // or a status or priority is not one of ours.
    static std::optional<Meeting> fromJson(const QJsonValue &v);
    // The same strict reading straight from the bytes of a meeting file, as
    // the store loads it (several times faster than through QJsonDocument).
    // It takes what json::parseStrict followed by fromJson takes, and no more.
    static std::optional<Meeting> fromFileBytes(QByteArrayView bytes);
    QByteArray toFileBytes() const;

    static QString statusName(Status status);
    static std::optional<Status> statusFromName(const QString &name);

    QList<PlanTask> allTasks() const;
    qint64 openTaskCount() const;
    std::optional<Speaker> speaker(qint64 number) const;
    QString dateText() const;     // "Сегодня, 14:05", "3 марта, 09:30"
    QString durationText() const; // "59 с", "1 мин", "1 ч 0 мин"
    // The kind word: "Звонок" for a call, "Совещание" otherwise.
    QString fallbackTitle() const;
};

} // namespace dunmar
