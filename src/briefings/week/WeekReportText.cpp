#include "briefings/week/WeekReport.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <QLocale>

#include <algorithm>

namespace dunmar::WeekReport {

namespace {

qint64 weekTextSum(const WeekData::Days &days)
{
    qint64 sum = 0;
    for (const qint64 v : days)
        sum += v;
    return sum;
}

// Code-point order of two texts (UTF-16 order differs above U+FFFF).
bool codePointsBefore(const QString &a, const QString &b)
{
    const QList<uint> x = a.toUcs4(), y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

QString personLine(const WeekPerson &person)
{
    QStringList parts{uiText("сдал %1").arg(person.done), uiText("в работе %1").arg(person.open)};
    if (person.late > 0)
        parts.append(uiText("опаздывает %1").arg(person.late));
    return person.name + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

void sortPeople(QList<WeekPerson> &people)
{
    std::stable_sort(people.begin(), people.end(), [](const WeekPerson &a, const WeekPerson &b) {
        if (a.late != b.late)
            return a.late > b.late;
        if (a.open != b.open)
            return a.open > b.open;
        if (a.done != b.done)
            return a.done > b.done;
        return codePointsBefore(a.name, b.name);
    });
}

QString plainText(const WeekData &data, const std::optional<Summary> &summary)
{
    QStringList lines{uiText("Отчёт недели · %1").arg(data.range)};
    if (summary) {
        lines << QString() << summary->summary;
        if (!summary->focus.isEmpty()) {
            lines << QString() << uiText("Фокус на следующую неделю:");
            for (qsizetype i = 0; i < summary->focus.size(); ++i)
                lines << QStringLiteral("%1. %2").arg(i + 1).arg(summary->focus[i]);
        }
    }
    lines << QString() << uiText("Сделано дел: %1").arg(weekTextSum(data.tasks))
          << uiText("Совещаний: %1").arg(weekTextSum(data.meetings))
          << uiText("Поручений закрыто: %1").arg(weekTextSum(data.assignments))
          << uiText("Серия: %1 %2 подряд").arg(data.streak).arg(pluralForm(data.streak, "день", "дня", "дней"));
    if (!data.people.isEmpty()) {
        lines << QString() << uiText("Поручения по людям:");
        for (const WeekPerson &p : data.people)
            lines << personLine(p);
    }
    return lines.join(u'\n');
}

QStringList weekdaySymbols()
{
    // Two letters a day: a single letter leaves «П В С Ч П С В», two days each.
    const QLocale locale(appLanguageIsEnglish() ? QStringLiteral("en_US") : QStringLiteral("ru_RU"));
    QStringList symbols;
    for (int day = 1; day <= 7; ++day) // Qt counts Monday as 1
        symbols.append(locale.standaloneDayName(day, QLocale::ShortFormat).left(2));
    if (std::any_of(symbols.begin(), symbols.end(), [](const QString &s) { return s.size() < 2; }))
        return {QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
                QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
    return symbols;
}

} // namespace dunmar::WeekReport
