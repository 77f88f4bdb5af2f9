#pragma once

#include "kit/LazyKeyedListModel.h"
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

// Every row of a lazy list, each made as a view reading it would.
inline QList<QVariantMap> allRows(const LazyKeyedListModel &list)
{
    QList<QVariantMap> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.get(i);
    return out;
}

} // namespace dunmar::test
