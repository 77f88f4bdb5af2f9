#pragma once

#include "platform/Clock.h"
#include "tasks/TaskItem.h"

#include <QDateTime>

namespace dunmar::test {

// A moment in the clock's zone.
inline QDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Clock::instance().timeZone());
}

inline TaskItem makeTask(const QString &title, TaskItem::Priority p = TaskItem::Priority::Later, const QString &due = {})
{
    TaskItem t;
    t.title = title;
    t.priority = p;
    t.due = due;
    t.source = TaskItem::Source::Voice;
    t.sourceLabel = QStringLiteral("Голосовая заметка");
    t.createdAt = Clock::instance().now();
    return t;
}

} // namespace dunmar::test

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
