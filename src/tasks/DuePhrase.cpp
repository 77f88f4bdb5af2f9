#include "tasks/DuePhrase.h"

#include "platform/Clock.h"
#include "reminders/RussianNumbers.h"

#include <QRegularExpression>

#include <algorithm>

namespace dunmar {

namespace {

struct Day {
    QDate today;
    QTimeZone zone;

    // The first moment of a day; none for a day out of the calendar's range.
    std::optional<QDateTime> at(const QDate &d) const
    {
        const QDateTime start = d.startOfDay(zone);
        return start.isValid() ? std::optional(start) : std::nullopt;
    }
    static int weekday(const QDate &d) { return d.dayOfWeek() % 7 + 1; } // 1 Sunday … 7 Saturday
    QDate nextWeekday(const QDate &from, int w) const
    {
        for (int n = 1; n <= 7; ++n) {
            if (weekday(from.addDays(n)) == w)
                return from.addDays(n);
        }
        return from;
    }
};

Day dayOf(const QDateTime &now)
{
    const QTimeZone zone = Clock::instance().timeZone();
    return {now.toTimeZone(zone).date(), zone};
}

bool anyWord(const QStringList &words, const std::function<bool(const QString &)> &pred)
{
    return std::any_of(words.begin(), words.end(), pred);
}

QRegularExpression unicodeRegex(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

QStringList phraseWords(const QString &text)
{
    QStringList words;
    QString current;
    for (const QChar c : text) {
        if (c.isLetter() || c.isDigit() || c == QLatin1Char('-')) {
            current += c;
        } else if (!current.isEmpty()) {
            words << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        words << current;
    return words;
}

std::optional<int> russianNumberIn(const QString &text)
{
    QString run;
    for (const QChar c : text) {
        if (c.isDigit()) {
            run += c;
        } else if (!run.isEmpty()) {
            break;
        }
    }
    if (!run.isEmpty()) {
        bool ok = false;
        const int n = run.toInt(&ok);
        if (ok)
            return n;
    }
    const QStringList words = phraseWords(text.toLower());
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == QStringLiteral("пару"))
            return 2;
        if (phrase::russianNumberWord(words[i]) || phrase::russianOrdinalWord(words[i]))
            return phrase::russianNumberAt(words, i);
    }
    return std::nullopt;
}

std::optional<int> russianWeekdayOfWord(const QString &word)
{
    static const QHash<QString, int> forms = [] {
        const std::pair<const char *, int> entries[] = {
            {"понедельник", 2}, {"понедельника", 2}, {"понедельнику", 2}, {"вторник", 3},     {"вторника", 3},
            {"вторнику", 3},    {"среда", 4},        {"среду", 4},        {"среде", 4},       {"среды", 4},
            {"четверг", 5},     {"четверга", 5},     {"четвергу", 5},     {"пятница", 6},     {"пятницу", 6},
            {"пятнице", 6},     {"пятницы", 6},      {"суббота", 7},      {"субботу", 7},     {"субботе", 7},
            {"субботы", 7},     {"воскресенье", 1},  {"воскресенья", 1},  {"воскресенью", 1}};
        QHash<QString, int> out;
        for (const auto &[w, n] : entries)
            out.insert(QString::fromUtf8(w), n);
        return out;
    }();
    const auto it = forms.constFind(word);
    if (it == forms.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QDateTime> parseDuePhrase(const QString &phrase, const QDateTime &now, bool strict)
{
    const QString text = phrase.toLower().trimmed();
    const QStringList words = phraseWords(text);
    if (words.isEmpty())
        return std::nullopt;
    const Day d = dayOf(now);
    const auto has = [&](const char *w) { return words.contains(QString::fromUtf8(w)); };
    const auto begins = [&](const char *stem) {
        const QString s = QString::fromUtf8(stem);
        return anyWord(words, [&](const QString &w) { return w.startsWith(s); });
    };

    if (has("послезавтра"))
        return d.at(d.today.addDays(2));
    if (begins("завтра"))
        return d.at(d.today.addDays(1));
    static const QStringList todayPhrases = {"до вечера", "к вечеру", "к обеду", "сегодня же",
                                             "немедленно", "прямо сейчас", "до конца дня"};
    for (const QString &p : todayPhrases) {
        if (text.contains(p))
            return d.at(d.today);
    }
    if (!strict && (has("сегодня") || has("вечером") || has("сейчас")))
        return d.at(d.today);
    if (const qsizetype through = words.indexOf(QStringLiteral("через")); through >= 0) {
        const auto firstWord = [&](const std::function<bool(const QString &)> &pred) -> qsizetype {
            const auto it = std::find_if(words.begin(), words.end(), pred);
            return it == words.end() ? -1 : qsizetype(it - words.begin());
        };
        const qsizetype weeks = firstWord([](const QString &w) { return w.startsWith(QStringLiteral("недел")); });
        const qsizetype days = firstWord([](const QString &w) { return w.startsWith(QStringLiteral("дн")) || w == QStringLiteral("день"); });
        const qsizetype unit = weeks >= 0 ? weeks : days;
        if (unit >= 0) {
            // The count stands between "через" and its unit; none there means one.
            qint64 n = 1;
            if (through + 1 < unit) {
                const auto count = russianNumberIn(words.mid(through + 1, unit - through - 1).join(QLatin1Char(' ')));
                if (!count)
                    return std::nullopt;
                n = *count;
            }
            return d.at(d.today.addDays(weeks >= 0 ? 7 * n : n));
        }
    }
    const bool week = begins("недел");
    if (text.contains(QStringLiteral("конц")) && week)
        return d.at(Day::weekday(d.today) == 6 ? d.today : d.nextWeekday(d.today, 6));
    if (begins("следующ") && week)
        return d.at(d.nextWeekday(d.today, 2));
    if (text.contains(QStringLiteral("конц")) && begins("месяц"))
        return d.at(QDate(d.today.year(), d.today.month(), d.today.daysInMonth()));

    if (const auto n = russianNumberIn(text); n && *n >= 1 && *n <= 31) {
        static const QStringList stems = {"январ", "феврал", "март", "апрел",   "ма",     "июн",
                                          "июл",   "август", "сентябр", "октябр", "ноябр", "декабр"};
        for (int m = 0; m < 12; ++m) {
            const bool named = m == 4 ? (has("мая") || has("май"))
                                      : anyWord(words, [&](const QString &w) { return w.startsWith(stems[m]); });
            if (!named)
                continue;
            QDate day(d.today.year(), m + 1, *n);
            if (!day.isValid())
                continue;
            if (day < d.today)
                day = day.addYears(1);
            return d.at(day);
        }
    }

    // The forms of "быть" in the past, short as they are.
    static const QStringList wasForms = {"был", "была", "было", "были"};
    static const QStringList past = {"ал",  "ял",  "ел",  "ил",  "ыл",  "ул",  "ала", "яла", "ела", "ила",  "ыла",
                                     "али", "яли", "ели", "или", "ыли", "ало", "ело", "ило", "ись", "ался", "ился"};
    for (int i = 0; i < words.size(); ++i) {
        const auto weekday = russianWeekdayOfWord(words[i]);
        if (!weekday)
            continue;
        bool skip = false;
        for (int j = std::max(0, i - 3); j < i; ++j) {
            const QString &w = words[j];
            if (w == QStringLiteral("не") || wasForms.contains(w))
                skip = true;
            if (w.size() >= 4 && std::any_of(past.begin(), past.end(), [&](const QString &e) { return w.endsWith(e); }))
                skip = true;
        }
        if (!skip)
            return d.at(d.nextWeekday(d.today, *weekday));
    }
    return parseEnglishDuePhrase(phrase, now, strict);
}

std::optional<int> englishNumberIn(const QStringList &words)
{
    for (const QString &w : words) {
        if (!w.isEmpty() && w.front().isDigit()) {
            QString digits;
            for (const QChar c : w) {
                if (!c.isDigit())
                    break;
                digits += c;
            }
            return digits.toInt();
        }
    }
    static const QHash<QString, int> table = {{"one", 1},   {"two", 2},    {"three", 3}, {"four", 4},  {"five", 5},
                                              {"six", 6},   {"seven", 7},  {"eight", 8}, {"nine", 9},  {"ten", 10},
                                              {"eleven", 11}, {"twelve", 12}, {"couple", 2}, {"few", 3}, {"half", 1}};
    for (const QString &w : words) {
        if (table.contains(w))
            return table.value(w);
    }
    if (words.contains(QStringLiteral("a")) || words.contains(QStringLiteral("an")))
        return 1;
    return std::nullopt;
}

std::optional<int> englishMonthNumber(const QString &word)
{
    static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const int i = int(months.indexOf(word.left(3)));
    if (i < 0)
        return std::nullopt;
    return i + 1;
}

bool containsWholeWord(const QString &word, const QString &text)
{
    return unicodeRegex(QStringLiteral("\\b") + word + QStringLiteral("\\b")).match(text).hasMatch();
}

std::optional<QDateTime> parseEnglishDuePhrase(const QString &phrase, const QDateTime &now, bool strict)
{
    QString text = phrase.toLower().trimmed();
    text.replace(QChar(0x2019), QLatin1Char('\''));
    const QStringList words = phraseWords(text);
    if (words.isEmpty())
        return std::nullopt;
    const Day d = dayOf(now);
    const auto has = [&](const char *w) { return words.contains(QLatin1String(w)); };

    static const QRegularExpression dayAfter = unicodeRegex(QStringLiteral("\\bday after tomorrow\\b"));
    if (dayAfter.match(text).hasMatch())
        return d.at(d.today.addDays(2));
    if (has("tomorrow") || has("tmrw") || has("tomorrows"))
        return d.at(d.today.addDays(1));
    static const QList<QRegularExpression> todayPhrases = [] {
        QList<QRegularExpression> out;
        for (const char *p : {"tonight", "this evening", "this afternoon", "by evening", "by the evening", "by lunch",
                              "by noon", "end of the day", "end of day", "eod", "right now", "right away",
                              "immediately", "straight away", "today itself"})
            out << unicodeRegex(QStringLiteral("\\b") + QLatin1String(p) + QStringLiteral("\\b"));
        return out;
    }();
    for (const QRegularExpression &p : todayPhrases) {
        if (p.match(text).hasMatch())
            return d.at(d.today);
    }
    if (!strict && (has("today") || has("now")))
        return d.at(d.today);

    static const QString span = QStringLiteral(
        "\\b(?:in|within)\\s+(?:the\\s+next\\s+)?(\\d+|an?|half an|one|two|three|four|five|six|seven|eight|nine|ten|"
        "eleven|twelve|a couple of|couple of|a few|few)\\s+(minutes?|mins?|hours?|hrs?|days?|weeks?|months?|fortnight)\\b");
    static const QRegularExpression spanExpression = unicodeRegex(span);
    if (const auto m = spanExpression.match(text); m.hasMatch()) {
        const int amount = englishNumberIn(m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)).value_or(1);
        const QString unit = m.captured(2);
        if (unit.startsWith(QLatin1String("min")) || unit.startsWith(QLatin1Char('h')))
            return d.at(d.today);
        if (unit == QLatin1String("fortnight"))
            return d.at(d.today.addDays(14));
        if (unit.startsWith(QLatin1String("week")))
            return d.at(d.today.addDays(7 * amount));
        if (unit.startsWith(QLatin1String("day")))
            return d.at(d.today.addDays(amount));
        if (unit.startsWith(QLatin1String("month")))
            return d.at(d.today.addMonths(amount));
    }
    static const QRegularExpression weekFrom = unicodeRegex(QStringLiteral("\\ba week from (?:now|today)\\b"));
    if (weekFrom.match(text).hasMatch())
        return d.at(d.today.addDays(7));
    const bool week = has("week") || has("weeks");
    if (has("end") && week) {
        if (has("next"))
            return d.at(d.nextWeekday(d.nextWeekday(d.today, 2), 6));
        return d.at(Day::weekday(d.today) == 6 ? d.today : d.nextWeekday(d.today, 6));
    }
    if (has("next") && week)
        return d.at(d.nextWeekday(d.today, 2));
    if (has("end") && has("month"))
        return d.at(QDate(d.today.year(), d.today.month(), d.today.daysInMonth()));

    static const QString months = QStringLiteral(
        "(january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|"
        "november|nov|december|dec)");
    static const QList<std::tuple<QRegularExpression, int, int>> dates = {
        {unicodeRegex(QStringLiteral("\\b") + months + QStringLiteral("\\.?\\s+(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)?\\b")), 1, 2},
        {unicodeRegex(QStringLiteral("\\b\\b(\\d{1,2})(?:st|nd|rd|th)?\\s+(?:of\\s+)?") + months + QStringLiteral("\\b")), 2, 1}};
    for (const auto &[pattern, monthGroup, dayGroup] : dates) {
        const auto m = pattern.match(text);
        if (!m.hasMatch())
            continue;
        const int dayNumber = m.captured(dayGroup).toInt();
        if (dayNumber < 1 || dayNumber > 31)
            continue;
        const auto month = englishMonthNumber(m.captured(monthGroup));
        if (!month)
            continue;
        QDate day(d.today.year(), *month, dayNumber);
        if (!day.isValid())
            continue;
        if (day < d.today)
            day = day.addYears(1);
        return d.at(day);
    }

    static const QHash<QString, int> weekdays = {
        {"monday", 2},   {"mondays", 2},   {"tuesday", 3},    {"tuesdays", 3}, {"tues", 3},     {"wednesday", 4},
        {"wednesdays", 4}, {"weds", 4},    {"thursday", 5},   {"thursdays", 5}, {"thurs", 5},   {"friday", 6},
        {"fridays", 6},  {"saturday", 7},  {"saturdays", 7},  {"sunday", 1},   {"sundays", 1}};
    static const QStringList past = {"not",    "no",     "last",   "was",   "were",      "did",      "had",   "said",
                                     "told",   "promised", "sent", "met",   "came",      "went",     "called", "asked",
                                     "talked", "spoke",  "agreed", "discussed", "happened", "since", "ago"};
    for (int i = 0; i < words.size(); ++i) {
        const int weekday = weekdays.value(words[i]);
        if (!weekday)
            continue;
        bool skip = false;
        for (int j = std::max(0, i - 5); j < i; ++j) {
            // "didn't", "won't": the apostrophe splits them into "didn" and "t".
            if (past.contains(words[j]) || (words[j] == QLatin1String("t") && j > 0 && words[j - 1].endsWith(QLatin1Char('n'))))
                skip = true;
        }
        if (!skip)
            return d.at(d.nextWeekday(d.today, weekday));
    }
    return std::nullopt;
}

} // namespace dunmar
