#include "reminders/DayLabels.h"

#include "app/kit/DateFormat.h"
#include "app/kit/Formatters.h"
#include "app/kit/UiText.h"
#include "platform/Clock.h"

namespace dunmar {

namespace {

qint64 daysFromToday(const QDateTime &date)
{
    const QTimeZone zone = Clock::instance().timeZone();
    return Clock::instance().localNow().date().daysTo(date.toTimeZone(zone).date());
}

QString capitalized(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString dueLabel(const QDateTime &date)
{
    const qint64 days = daysFromToday(date);
    if (days < 0)
        return uiText("Просрочено");
    if (days == 0)
        return uiText("Сегодня");
    if (days == 1)
        return uiText("Завтра");
    if (days < 7)
        return capitalized(ruDateFormatter(QStringLiteral("EE")).format(date));
    return ruDateFormatter(QStringLiteral("d MMM")).format(date);
}

QString dayHeading(const QDateTime &day)
{
    const qint64 days = daysFromToday(day);
    QString head;
    if (days == 0)
        head = uiText("Сегодня");
    else if (days == 1)
        head = uiText("Завтра");
    else
        head = capitalized(ruDateFormatter(QStringLiteral("EEEE")).format(day));
    return head + QStringLiteral(", ") + ruDateFormatter(QStringLiteral("d MMMM")).format(day);
}

} // namespace dunmar
