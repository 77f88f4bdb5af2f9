#pragma once

#include <QDate>
#include <QSet>
#include <QString>

namespace dunmar {

// The key of a done day in the stored list "doneDays": "yyyy-MM-dd".
QString doneDayKey(const QDate &day);

// The number of consecutive done days ending today, or ending yesterday when
// today has nothing done yet.
int currentStreak(const QDate &today, const QSet<QString> &doneDays);

} // namespace dunmar
