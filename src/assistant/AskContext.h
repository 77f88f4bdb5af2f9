#pragma once

#include "meetings/Meeting.h"
#include "tasks/TaskItem.h"

#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QString>

#include <optional>

namespace dunmar::AskContext {

// An assignment handed to someone, as the context reads it.
struct Assignment {
    QString title;
    QString person;
    std::optional<QDateTime> due;
    bool done = false;
    std::optional<QDateTime> sentAt;
    std::optional<QString> state; // raw TaskStatus
};

struct Labels {
    QString today, summary, decisions, unassigned, done, due, voice, openTasks, delegations, doneState, sent,
        notSent, overdue;
    static Labels of(bool english);
};

struct Built {
    QString text;
    QList<Meeting> sources; // source n is sources[n - 1]
};

// The numbered context of the meetings that fit the question best, with the
// open tasks and the assignments.
Built build(const QString &question, const QList<Meeting> &meetings, const QList<TaskItem> &tasks,
            const QList<Assignment> &assignments, const QDateTime &now);

struct Answer {
    QString text;
    QList<Meeting> cited;
};

// The answer to show and the meetings it cites ("ИСТОЧНИКИ: 1, 3").
Answer parseAnswer(const QString &answer, const QList<Meeting> &sources);

double meetingScore(const Meeting &meeting, int position, const QSet<QString> &questionWords);
QString delegationLine(const Assignment &assignment, const Labels &labels, const QDateTime &now);

} // namespace dunmar::AskContext
