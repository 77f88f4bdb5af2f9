#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace dunmar {

// Formats dates by the pattern letters of the Unicode date-format standard
// ("EEEE, d MMMM, H:mm"), with the month and weekday names of its locale.
// Dates are shown in the zone of the process clock.
class DateFormatter
{
public:
    DateFormatter(QString pattern, QLocale locale) : m_pattern(std::move(pattern)), m_locale(std::move(locale)) {}

    QString pattern() const { return m_pattern; }
    QLocale locale() const { return m_locale; }
    QString format(const QDateTime &date) const;
    // Formats in the given zone rather than the clock's.
    QString format(const QDateTime &date, const QTimeZone &zone) const;

private:
    QString m_pattern;
    QLocale m_locale;
};

// The locale's own arrangement of the fields a template names ("EEdMMMjmm"),
// as a pattern; empty when a field is not one it knows. "j" is the hour in the
// locale's preferred cycle. Locales: "en_US" and "ru_RU".
std::optional<QString> dateFormatFromTemplate(const QString &skeleton, const QString &localeName);

// A Russian pattern turned into the one to use with the interface's locale.
QString localizedDateFormat(const QString &russianPattern);
QString localizedDateFormat(const QString &russianPattern, bool english);

// A formatter for a Russian pattern: "ru_RU" and the pattern, or "en_US" and
// its localized form when the interface is English.
DateFormatter ruDateFormatter(const QString &russianPattern);
DateFormatter ruDateFormatter(const QString &russianPattern, bool english);

const DateFormatter &timeFormatter();          // "H:mm"
const DateFormatter &dayTimeFormatter();       // "EEEE, d MMMM, H:mm"
const DateFormatter &shortDayTimeFormatter();  // "EE, d MMM, H:mm"
const DateFormatter &longDateFormatter();      // "d MMMM yyyy"
const DateFormatter &weekdayFormatter();       // "EE"

} // namespace dunmar
