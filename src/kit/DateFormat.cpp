#include "kit/DateFormat.h"

#include "kit/Formatters.h"
#include "platform/Clock.h"

#include <QMap>

namespace dunmar {

namespace {

QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString field(QChar letter, int count, const QDateTime &t, const QLocale &locale)
{
    const QDate d = t.date();
    const QTime time = t.time();
    switch (letter.unicode()) {
    case 'y':
        return count == 2 ? pad(d.year() % 100, 2) : pad(d.year(), count);
    case 'M':
        if (count >= 4)
            return locale.monthName(d.month(), QLocale::LongFormat);
        if (count == 3)
            return locale.monthName(d.month(), QLocale::ShortFormat);
        return pad(d.month(), count);
    case 'L':
        if (count >= 4)
            return locale.standaloneMonthName(d.month(), QLocale::LongFormat);
        if (count == 3)
            return locale.standaloneMonthName(d.month(), QLocale::ShortFormat);
        return pad(d.month(), count);
    case 'd':
        return pad(d.day(), count);
    case 'E':
        if (count == 4)
            return locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
        if (count == 5)
            return locale.dayName(d.dayOfWeek(), QLocale::NarrowFormat);
        return locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
    case 'c':
        if (count == 4)
            return locale.standaloneDayName(d.dayOfWeek(), QLocale::LongFormat);
        if (count >= 5)
            return locale.standaloneDayName(d.dayOfWeek(), QLocale::NarrowFormat);
        return locale.standaloneDayName(d.dayOfWeek(), QLocale::ShortFormat);
    case 'H':
        return pad(time.hour(), count);
    case 'h': {
        const int h = time.hour() % 12;
        return pad(h == 0 ? 12 : h, count);
    }
    case 'a':
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    case 'm':
        return pad(time.minute(), count);
    case 's':
        return pad(time.second(), count);
    default:
        return QString(count, letter);
    }
}

} // namespace

QString DateFormatter::format(const QDateTime &date) const
{
    return format(date, Clock::instance().timeZone());
}

QString DateFormatter::format(const QDateTime &date, const QTimeZone &zone) const
{
    const QDateTime t = date.toTimeZone(zone);
    QString out;
    const QString &p = m_pattern;
    for (int i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'')) {
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < p.size()) {
                if (p[j] == QLatin1Char('\'')) {
                    if (j + 1 < p.size() && p[j + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += p[j++];
            }
            i = j + 1;
            continue;
        }
        if (c.isLetter() && c.unicode() < 128) {
            int j = i;
            while (j < p.size() && p[j] == c)
                ++j;
            out += field(c, j - i, t, m_locale);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::optional<QString> dateFormatFromTemplate(const QString &skeleton, const QString &localeName)
{
    const bool english = localeName == QLatin1String("en_US");
    if (!english && localeName != QLatin1String("ru_RU"))
        return std::nullopt;
    QMap<QChar, int> counts;
    for (const QChar c : skeleton) {
        if (!QStringLiteral("EdMLyjHhms").contains(c))
            return std::nullopt;
        counts[c == QLatin1Char('L') ? QChar(QLatin1Char('M')) : c] += 1;
    }
    if (counts.isEmpty())
        return std::nullopt;
    const int e = counts.value(QLatin1Char('E'));
    const int d = counts.value(QLatin1Char('d'));
    const int mo = counts.value(QLatin1Char('M'));
    const int y = counts.value(QLatin1Char('y'));
    const bool hour = counts.contains(QLatin1Char('j')) || counts.contains(QLatin1Char('H')) || counts.contains(QLatin1Char('h'));
    const bool minute = counts.contains(QLatin1Char('m'));
    const bool second = counts.contains(QLatin1Char('s'));
    const bool hasDate = e || d || mo || y;

    QString time;
    if (hour) {
        time = english ? QStringLiteral("h") : QStringLiteral("HH");
        if (minute)
            time += QStringLiteral(":mm");
        if (second)
            time += QStringLiteral(":ss");
        if (english)
            time += QStringLiteral(" a");
    } else if (minute || second) {
        time = minute && second ? QStringLiteral("mm:ss") : minute ? QStringLiteral("mm") : QStringLiteral("ss");
    }

    QString weekday;
    if (e)
        weekday = e >= 4 ? QStringLiteral("EEEE") : english ? QStringLiteral("EEE") : QStringLiteral("EE");
    QString dayMonth;
    const QString yearText = y == 2 ? QStringLiteral("yy") : QStringLiteral("y");
    if (mo >= 3) {
        const QString month = mo >= 4 ? QStringLiteral("MMMM") : QStringLiteral("MMM");
        if (english) {
            dayMonth = d ? month + QStringLiteral(" d") : month;
            if (y)
                dayMonth += (d ? QStringLiteral(", ") : QStringLiteral(" ")) + yearText;
        } else {
            dayMonth = d ? QStringLiteral("d ") + month : (mo >= 4 ? QStringLiteral("LLLL") : QStringLiteral("LLL"));
            if (y)
                dayMonth += QLatin1Char(' ') + yearText + (d ? QStringLiteral(" 'г'.") : QString());
        }
    } else if (mo || d) {
        if (english)
            dayMonth = (mo ? QStringLiteral("M") : QString()) + (mo && d ? QStringLiteral("/") : QString())
                       + (d ? QStringLiteral("d") : QString()) + (y ? QStringLiteral("/") + yearText : QString());
        else
            dayMonth = (d ? QStringLiteral("dd") : QString()) + (mo && d ? QStringLiteral(".") : QString())
                       + (mo ? QStringLiteral("MM") : QString()) + (y ? QStringLiteral(".") + yearText : QString());
    } else if (y) {
        dayMonth = yearText;
    }

    QString datePart = weekday;
    if (!dayMonth.isEmpty())
        datePart += (datePart.isEmpty() ? QString() : QStringLiteral(", ")) + dayMonth;
    if (!hasDate)
        return time;
    if (time.isEmpty())
        return datePart;
    const QString joiner = english && mo >= 4 ? QStringLiteral(" 'at' ") : QStringLiteral(", ");
    return datePart + joiner + time;
}

QString localizedDateFormat(const QString &russianPattern, bool english)
{
    QString t = russianPattern;
    t.replace(QLatin1Char('H'), QLatin1Char('j'));
    QString skeleton;
    for (const QChar c : t)
        if (c.isLetter())
            skeleton += c;
    const auto found = dateFormatFromTemplate(skeleton, english ? QStringLiteral("en_US") : QStringLiteral("ru_RU"));
    QString result = found ? *found : russianPattern;
    result.replace(QStringLiteral(" 'at' "), QStringLiteral(", "));
    return result;
}

QString localizedDateFormat(const QString &russianPattern)
{
    return localizedDateFormat(russianPattern, appLanguageIsEnglish());
}

DateFormatter ruDateFormatter(const QString &russianPattern, bool english)
{
    if (english)
        return DateFormatter(localizedDateFormat(russianPattern, true), QLocale(QStringLiteral("en_US")));
    return DateFormatter(russianPattern, QLocale(QStringLiteral("ru_RU")));
}

DateFormatter ruDateFormatter(const QString &russianPattern)
{
    return ruDateFormatter(russianPattern, appLanguageIsEnglish());
}

const DateFormatter &timeFormatter()
{
    static const DateFormatter f = ruDateFormatter(QStringLiteral("H:mm"));
    return f;
}

const DateFormatter &dayTimeFormatter()
{
    static const DateFormatter f = ruDateFormatter(QStringLiteral("EEEE, d MMMM, H:mm"));
    return f;
}

const DateFormatter &shortDayTimeFormatter()
{
    static const DateFormatter f = ruDateFormatter(QStringLiteral("EE, d MMM, H:mm"));
    return f;
}

const DateFormatter &longDateFormatter()
{
    static const DateFormatter f = ruDateFormatter(QStringLiteral("d MMMM yyyy"));
    return f;
}

const DateFormatter &weekdayFormatter()
{
    static const DateFormatter f = ruDateFormatter(QStringLiteral("EE"));
    return f;
}

} // namespace dunmar
