#include "kit/Formatters.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"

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
    if (appLanguageIsEnglish())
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
