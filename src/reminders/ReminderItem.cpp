#include "reminders/ReminderItem.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "platform/Clock.h"
#include "platform/WallTime.h"

namespace dunmar {

std::optional<QString> ReminderItem::timeText() const
{
    if (!hasTime || !due)
        return std::nullopt;
    const QTimeZone zone = Clock::instance().timeZone();
    if (appLanguageIsEnglish()) {
        const QString pattern = dateFormatFromTemplate(QStringLiteral("jmm"), QStringLiteral("en_US"))
                                    .value_or(QStringLiteral("h:mm a"));
        return DateFormatter(pattern, QLocale(QStringLiteral("en_US"))).format(*due, zone);
    }
    return DateFormatter(QStringLiteral("HH:mm"), QLocale(QStringLiteral("ru_RU"))).format(*due, zone);
}

std::optional<QDateTime> ReminderSchedule::date() const
{
    if (!day)
        return std::nullopt;
    if (!minutes)
        return day;
    const QTimeZone zone = Clock::instance().timeZone();
    const QDateTime start = day->toTimeZone(zone).date().startOfDay(zone);
    const qint64 m = *minutes;
    const QDate date = start.date().addDays(m >= 0 ? m / 1440 : -((-m + 1439) / 1440));
    const qint64 rest = m - start.date().daysTo(date) * 1440;
    return wallTime(date, QTime(int(rest / 60), int(rest % 60)), zone);
}

ReminderSchedule ReminderSchedule::of(const ReminderItem &item)
{
    ReminderSchedule s;
    const QTimeZone zone = Clock::instance().timeZone();
    if (item.due) {
        const QDateTime local = item.due->toTimeZone(zone);
        s.day = local.date().startOfDay(zone);
        if (item.hasTime)
            s.minutes = local.time().hour() * 60 + local.time().minute();
    }
    s.repeatRule = item.repeatRule;
    return s;
}

} // namespace dunmar
