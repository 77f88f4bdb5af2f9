#pragma once

#include "meetings/Meeting.h"
#include "tasks/TaskItem.h"
#include "team/Delegation.h"

#include <QDateTime>
#include <QTimeZone>

namespace dunmar::test {

inline QTimeZone moscowZone()
{
    return QTimeZone("Europe/Moscow");
}

// A moment on the wall clock of Moscow (UTC+3 all year).
inline QDateTime moscow(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), moscowZone());
}

inline TaskItem doneTask(const QString &title, std::optional<QDateTime> doneAt)
{
    TaskItem t;
    t.title = title;
    t.done = true;
    t.doneAt = doneAt;
    return t;
}

inline TaskItem openTask(const QString &title, std::optional<QDateTime> dueDate,
                         TaskItem::Priority priority = TaskItem::Priority::Important, const QString &due = {})
{
    TaskItem t;
    t.title = title;
    t.dueDate = dueDate;
    t.priority = priority;
    t.due = due;
    return t;
}

inline Meeting weekMeeting(const QString &title, const QDateTime &createdAt, Meeting::Status status)
{
    Meeting m;
    m.title = title;
    m.createdAt = createdAt;
    m.status = status;
    return m;
}

inline Delegation assignment(const QString &person, const QString &title, bool done,
                             std::optional<QDateTime> doneAt = std::nullopt, std::optional<QDateTime> due = std::nullopt)
{
    Delegation d = Delegation::make(title, person);
    d.done = done;
    d.doneAt = doneAt;
    d.due = due;
    return d;
}

} // namespace dunmar::test
