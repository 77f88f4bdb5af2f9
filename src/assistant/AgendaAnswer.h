#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar {

// What an agenda question over a period reads, gathered by the caller from
// the stores. Each list is in its store's order.
struct AgendaData {
    struct Event {
        QString title;
        QDateTime start;
        bool allDay = false;
        QStringList people;
    };
    struct Task {
        QString title;
        bool done = false;
        std::optional<QDateTime> due;
    };
    struct PlanTask {
        QString title;
        QString meetingTitle;
        bool done = false;
        std::optional<QDateTime> due;
    };
    struct Reminder {
        QString title;
        std::optional<QDateTime> due;
        bool hasTime = false;
    };
    struct Overdue {
        QString person;
        QString title;
    };

    bool calendarAccess = false;
    QList<Event> events; // overlapping agendaEventWindow, by start
    QList<Task> tasks;
    QList<PlanTask> planTasks; // of ready meetings, in stage order
    QList<Reminder> reminders; // open ones
    QList<Overdue> overdueAssignments;
};

// The most overdue assignments of other people an answer names.
inline constexpr qsizetype agendaOverdueLines = 4;

// The span whose events an agenda lists: from the later of `from` and an
// hour ago, to `to`.
std::pair<QDateTime, QDateTime> agendaEventWindow(const QDateTime &from, const QDateTime &to, const QDateTime &now);

QString agendaRangeLabel(bool singleDay, const QDateTime &from, const QDateTime &to, const QDateTime &now);

// The plain-text answer about a period [from, to).
QString agendaAnswer(const QDateTime &from, const QDateTime &to, bool meetingsOnly, const AgendaData &data,
                     const QDateTime &now);

} // namespace dunmar
