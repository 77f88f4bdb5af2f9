#pragma once

#include <QDateTime>
#include <QString>

namespace dunmar {

// The heading of a calendar day: "Сегодня" or "Завтра", else the weekday's
// name; then ", " and the day and month ("Сегодня, 11 марта").
QString dayHeading(const QDateTime &day);

// The short label of a due date: "Просрочено", "Сегодня", "Завтра", the short
// weekday name within a week, else the day and short month.
QString dueLabel(const QDateTime &date);

} // namespace dunmar
