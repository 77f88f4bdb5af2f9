#include "model/Streak.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QVariant>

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

void markDoneDay(SettingsSuite &suite, const QDateTime &moment)
{
    const QString key = doneDayKey(moment.toTimeZone(Clock::instance().timeZone()).date());
    QStringList days = suite.stringListValue(QStringLiteral("doneDays")).value_or(QStringList{});
    if (days.contains(key))
        return;
    days.append(key);
    suite.setValue(QStringLiteral("doneDays"), QVariant(days).toList());
}

} // namespace dunmar
