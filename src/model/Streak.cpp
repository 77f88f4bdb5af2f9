#include "model/Streak.h"

namespace dunmar {

QString doneDayKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

int currentStreak(const QDate &today, const QSet<QString> &doneDays)
{
    QDate day = doneDays.contains(doneDayKey(today)) ? today : today.addDays(-1);
    int streak = 0;
    while (doneDays.contains(doneDayKey(day))) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

} // namespace dunmar
