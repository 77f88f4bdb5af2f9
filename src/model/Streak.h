#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

namespace dunmar {

class SettingsSuite;

// The key of a done day in the stored list "doneDays": "yyyy-MM-dd".
QString doneDayKey(const QDate &day);

// The number of consecutive done days ending today, or ending yesterday when
// today has nothing done yet.
int currentStreak(const QDate &today, const QSet<QString> &doneDays);

// Adds the day of the moment, in the user's zone, to "doneDays" once.
void markDoneDay(SettingsSuite &suite, const QDateTime &moment);

} // namespace dunmar
