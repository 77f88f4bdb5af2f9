#pragma once

#include "team/Delegation.h"

#include <QTimeZone>

namespace dunmar::test {

// 2026-12-17 (a Thursday) in Moscow.
inline QDateTime moscow(int day, int hour = 12, int minute = 0, int month = 12)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone("Europe/Moscow"));
}

inline Delegation delegation(const QString &title, const QString &person)
{
    Delegation d;
    d.id = QUuid::createUuid();
    d.title = title;
    d.person = person;
    d.createdAt = moscow(10);
    return d;
}

} // namespace dunmar::test
