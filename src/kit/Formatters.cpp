#include "kit/Formatters.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"
#include "platform/Clock.h"

#include <QFile>
#include <QLocale>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace dunmar {

QString durationText(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");
    const qint64 s = qint64(std::clamp(seconds, -9.0e15, 9.0e15));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    const qint64 t = s >= 0 ? s : 0;
    return QStringLiteral("%1:%2").arg(t / 60).arg(t % 60, 2, 10, QLatin1Char('0'));
}

QString englishTranslationPath()
{
    return QStringLiteral(":/i18n/dunmar_en.qm");
}

bool languageIsEnglish(bool hasEnglishTranslation, const QStringList &uiLanguages)
{
    if (!hasEnglishTranslation)
        return false;
    // The first language the program has (Russian or English); Russian when none.
    QString preferred = QStringLiteral("ru");
    for (const QString &lang : uiLanguages) {
        const QString l = lang.toLower();
        if (l.startsWith(QLatin1String("en")) || l.startsWith(QLatin1String("ru"))) {
            preferred = l;
            break;
        }
    }
    return preferred.startsWith(QLatin1String("en"));
}

bool appLanguageIsEnglish()
{
    static const bool english = languageIsEnglish(QFile::exists(englishTranslationPath()), QLocale::system().uiLanguages());
    return english;
}

QString momentInSentence(const QDateTime &moment, bool withTime)
{
    return momentInSentence(moment, withTime, appLanguageIsEnglish());
}

QString momentInSentence(const QDateTime &moment, bool withTime, bool english)
{
    const QTimeZone zone = Clock::instance().timeZone();
    const QDateTime local = moment.toTimeZone(zone);
    const QDate today = Clock::instance().now().toTimeZone(zone).date();
    const qint64 days = today.daysTo(local.date());
    const QString time = ruDateFormatter(QStringLiteral("H:mm"), english).format(moment);
    QString day;
    if (days == 0) {
        day = english ? QStringLiteral("today") : QStringLiteral("сегодня");
    } else if (days == 1) {
        day = english ? QStringLiteral("tomorrow") : QStringLiteral("завтра");
    } else if (english) {
        const QLocale en(QStringLiteral("en_US"));
        day = QStringLiteral("on ") + en.dayName(local.date().dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ")
              + en.monthName(local.date().month(), QLocale::LongFormat) + u' ' + QString::number(local.date().day());
        if (local.date().year() != today.year())
            day += QStringLiteral(", ") + QString::number(local.date().year());
        return withTime ? day + QStringLiteral(", at ") + time : day;
    } else {
        // The weekday after "в" stands in the accusative.
        static const char *const weekdays[] = {"в понедельник", "во вторник", "в среду",  "в четверг",
                                               "в пятницу",     "в субботу",  "в воскресенье"};
        const QLocale ru(QStringLiteral("ru_RU"));
        day = QString::fromUtf8(weekdays[local.date().dayOfWeek() - 1]) + QStringLiteral(", ")
              + QString::number(local.date().day()) + u' ' + ru.monthName(local.date().month(), QLocale::LongFormat);
        if (local.date().year() != today.year())
            day += u' ' + QString::number(local.date().year());
        return withTime ? day + QStringLiteral(", в ") + time : day;
    }
    return withTime ? day + (english ? QStringLiteral(" at ") : QStringLiteral(" в ")) + time : day;
}

QString byteCountText(qint64 bytes)
{
    const qint64 n = std::max<qint64>(bytes, 0);
    if (n < 1000)
        return QStringLiteral("%1 %2").arg(n).arg(pluralForm(n, "байт", "байта", "байт"));
    static const char *const units[] = {"КБ", "МБ", "ГБ"};
    static const int decimals[] = {0, 1, 2};
    int unit = 0;
    double value = double(n) / 1000;
    // Rounding may carry into the next unit: 999 500 bytes are "1 МБ".
    while (unit < 2) {
        const double scale = std::pow(10.0, decimals[unit]);
        if (std::round(value * scale) / scale < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    const double scale = std::pow(10.0, decimals[unit]);
    QString number = QString::number(std::round(value * scale) / scale, 'f', decimals[unit]);
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    if (!appLanguageIsEnglish())
        number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + QLatin1Char(' ') + uiText(units[unit]);
}

QString pluralForm(qint64 n, const char *one, const char *few, const char *many)
{
    return pluralForm(n, one, few, many, appLanguageIsEnglish());
}

QString pluralForm(qint64 n, const char *one, const char *few, const char *many, bool english)
{
    if (english)
        return n == 1 ? uiText(one) : uiText(many);
    const qint64 h = n % 100, t = n % 10;
    if (h >= 11 && h <= 14)
        return uiText(many);
    if (t == 1)
        return uiText(one);
    if (t >= 2 && t <= 4)
        return uiText(few);
    return uiText(many);
}

Format *Format::create(QQmlEngine *, QJSEngine *)
{
    static Format format;
    QQmlEngine::setObjectOwnership(&format, QQmlEngine::CppOwnership);
    return &format;
}

QString Format::time(const QDateTime &date) const
{
    return timeFormatter().format(date);
}

QString Format::dayTime(const QDateTime &date) const
{
    return dayTimeFormatter().format(date);
}

QString Format::shortDayTime(const QDateTime &date) const
{
    return shortDayTimeFormatter().format(date);
}

QString Format::longDate(const QDateTime &date) const
{
    return longDateFormatter().format(date);
}

QString Format::weekday(const QDateTime &date) const
{
    return weekdayFormatter().format(date);
}

} // namespace dunmar
