#pragma once

#include "people/Person.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <ostream>

namespace dunmar::test {

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Clock::instance().timeZone());
}

inline Person person(const QString &name)
{
    Person p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.createdAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    return p;
}

} // namespace dunmar::test

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
