#include "briefings/progress/DoneDays.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QVariant>

#include <algorithm>

namespace dunmar {

namespace {

const QString doneDaysKey = QStringLiteral("doneDays");
constexpr qint64 keptSeconds = 370LL * 24 * 3600;

void writeDoneDays(SettingsSuite &suite, const QSet<QString> &days)
{
    QStringList sorted(days.begin(), days.end());
    std::sort(sorted.begin(), sorted.end());
    suite.setValue(doneDaysKey, QVariant(sorted).toList());
    Q_EMIT StreakNotice::shared()->streakChanged();
}

} // namespace

QString doneDayKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString doneDayKey(const QDateTime &moment)
{
    return doneDayKey(moment.toTimeZone(Clock::instance().timeZone()).date());
}

QDate doneDayFromKey(const QString &key)
{
    // Only the key's own form, read by hand (the format parser takes a
    // microsecond a key): "2026-3-1" is no key, as it never matches one.
    if (key.size() != 10 || key[4] != QLatin1Char('-') || key[7] != QLatin1Char('-'))
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = key[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    const QDate day(parts[0], parts[1], parts[2]);
    return day.isValid() ? day : QDate();
}

QSet<QString> storedDoneDays(const SettingsSuite &suite)
{
    const QStringList days = suite.stringListValue(doneDaysKey).value_or(QStringList{});
    return QSet<QString>(days.begin(), days.end());
}

void markDoneDay(SettingsSuite &suite, const QDateTime &moment)
{
    QSet<QString> days = storedDoneDays(suite);
    days.insert(doneDayKey(moment));
    const QString cutOff = doneDayKey(Clock::instance().now().addSecs(-keptSeconds));
    for (auto it = days.begin(); it != days.end();) {
        if (*it < cutOff)
            it = days.erase(it);
        else
            ++it;
    }
    writeDoneDays(suite, days);
}

void saveDoneDays(SettingsSuite &suite, const QSet<QString> &days)
{
    writeDoneDays(suite, days);
}

int currentStreak(const QDateTime &now, const QSet<QString> &days)
{
    QDate day = now.toTimeZone(Clock::instance().timeZone()).date();
    if (!days.contains(doneDayKey(day)))
        day = day.addDays(-1);
    int streak = 0;
    while (days.contains(doneDayKey(day))) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

int bestStreak(const QSet<QString> &days)
{
    QList<QDate> dates;
    dates.reserve(days.size());
    for (const QString &key : days) {
        if (const QDate d = doneDayFromKey(key); d.isValid())
            dates.append(d);
    }
    std::sort(dates.begin(), dates.end());
    int best = 0, run = 0;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        run = i > 0 && dates[i - 1].daysTo(dates[i]) == 1 ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

int bestStreak(const SettingsSuite &suite)
{
    return bestStreak(storedDoneDays(suite));
}

StreakNotice *StreakNotice::shared()
{
    static StreakNotice notice;
    return &notice;
}

} // namespace dunmar
