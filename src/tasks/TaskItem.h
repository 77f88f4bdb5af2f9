#pragma once

#include "reminders/RepeatRule.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace dunmar {

// One task of the user's list, as kept in "tasks.json".
struct TaskItem {
    enum class Priority { Urgent = 1, Important = 2, Later = 3 }; // also the sort order
    enum class Source { Voice, Notification, Manual, Reminder, Delegated };

    TaskItem() = default; // a new task: a fresh id
    explicit TaskItem(const QUuid &knownId) : id(knownId) {}

    QUuid id = QUuid::createUuid();
    QString title;
    Source source = Source::Manual;
    QString sourceLabel;
    QString due;
    Priority priority = Priority::Later;
    bool done = false;
    QDateTime createdAt;
    std::optional<QDateTime> doneAt;
    std::optional<bool> pinned;
    std::optional<QString> reminderID;
    bool isFresh = false;
    std::optional<QString> note;
    std::optional<QDateTime> dueDate;
    bool dueSuggested = false;
    std::optional<QDateTime> remindAt;
    std::optional<RepeatRule> repeatRule;
    std::optional<QString> shareCode;
    std::optional<QUuid> meetingID;
    std::optional<QUuid> planTaskID;
    std::optional<QString> shareState;

    bool operator==(const TaskItem &) const = default;

    // The due moment: dueDate, else none for a vague label, else read from the label.
    std::optional<QDateTime> resolvedDueDate() const;
    static std::optional<QDateTime> dateFromDueLabel(const QString &label);

    QJsonObject toJson() const;
    // None when a required key is missing or a value has the wrong type;
    // `why` then names the first such key.
    static std::optional<TaskItem> fromJson(const QJsonObject &o, QString *why = nullptr);

    static QString sourceName(Source source);
    static std::optional<Source> sourceFromName(const QString &name);
};

// True when `a` is more urgent than `b`.
inline bool moreUrgent(TaskItem::Priority a, TaskItem::Priority b)
{
    return int(a) < int(b);
}

// One processed voice note, as kept in "notes.json".
struct VoiceNote {
    QUuid id = QUuid::createUuid();
    QString title;
    QDateTime createdAt;
    double duration = 0;
    QString rawText;
    QString cleanText;
    qint64 taskCount = 0;

    bool operator==(const VoiceNote &) const = default;

    QJsonObject toJson() const;
    static std::optional<VoiceNote> fromJson(const QJsonObject &o, QString *why = nullptr);
};

// The labels that name no particular day.
QStringList vagueDueLabels();

// Whole arrays: none when any element does not decode.
std::optional<QList<TaskItem>> tasksFromJson(const QJsonArray &array);
std::optional<QList<VoiceNote>> notesFromJson(const QJsonArray &array);
QJsonArray toJson(const QList<TaskItem> &tasks);
QJsonArray toJson(const QList<VoiceNote> &notes);

} // namespace dunmar
