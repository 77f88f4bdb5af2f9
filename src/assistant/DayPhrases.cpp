#include "assistant/PhraseTools.h"
#include "assistant/VoiceCommand.h"
#include "reminders/ReminderPhrase.h"

#include <QCoreApplication>

namespace dunmar {

using namespace phrase;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

std::optional<int> monthOf(const QString &word, bool russian)
{
    static const char *const ru[] = {"январ", "феврал", "март", "апрел", "ма", "июн",
                                     "июл", "август", "сентябр", "октябр", "ноябр", "декабр"};
    static const int ruMonth[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static const char *const en[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lowered = word.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lowered.startsWith(s(russian ? ru[i] : en[i])))
            return russian ? ruMonth[i] : i + 1;
    }
    return std::nullopt;
}

// The first day on or after today with that month and day; a day a year
// lacks (29 February) waits for the next year that has it.
std::optional<QDate> nextDayOfYear(int month, int day, QDate today)
{
    for (int year = today.year(); year <= today.year() + 8; ++year) {
        const QDate d(year, month, day);
        if (d.isValid() && d >= today)
            return d;
    }
    return std::nullopt;
}

// The first day on or after today with that day of the month; a month too
// short for it (31 in April) passes to the next month that has it.
std::optional<QDate> nextDayOfMonth(int day, QDate today)
{
    QDate month(today.year(), today.month(), 1);
    for (int i = 0; i < 13; ++i, month = month.addMonths(1)) {
        const QDate d(month.year(), month.month(), day);
        if (d.isValid() && d >= today)
            return d;
    }
    return std::nullopt;
}

struct DayPattern {
    const char *pattern;
    int dayGroup;
    int monthGroup; // 0: no month
    bool russian;
};

const DayPattern dayPatterns[] = {
    {"(?i)(?:^|\\s)(?:на\\s+)?(\\d{1,2})(?:-?го|-?е)?\\s+(январ\\w*|феврал\\w*|март\\w*|апрел\\w*|ма[яйе]\\w*|июн\\w*|июл\\w*|август\\w*|сентябр\\w*|октябр\\w*|ноябр\\w*|декабр\\w*)(?=\\s|$)", 1, 2, true},
    {"(?i)(?:^|\\s)(?:на\\s+)?(\\d{1,2})(?:-?го|-?е)(?:\\s+числа)?(?=\\s|$)", 1, 0, true},
    {"(?i)(?:^|\\s)(?:на\\s+)?(\\d{1,2})\\s+числа(?=\\s|$)", 1, 0, true},
    {"(?i)(?:^|\\s)(?:on\\s+)?(january|february|march|april|may|june|july|august|september|october|november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)\\.?\\s+(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)?(?=[\\s,]|$)", 2, 1, false},
    {"(?i)(?:^|\\s)(?:on\\s+)?(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)?\\s+(?:of\\s+)?(january|february|march|april|may|june|july|august|september|october|november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)\\.?(?=[\\s,]|$)", 1, 2, false},
    {"(?i)(?:^|\\s)(?:on\\s+)?(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)(?=[\\s,]|$)", 1, 0, false},
};

QDateTime dayStart(QDate day, const QDateTime &now) { return day.startOfDay(now.timeZone()); }

} // namespace

std::optional<QDateTime> VoiceCommand::explicitDay(const QString &text, const QDateTime &now)
{
    const QDate today = now.date();
    for (const DayPattern &p : dayPatterns) {
        const auto &re = compiled(p.pattern, true);
        const auto m = re.match(text);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const int day = m.captured(p.dayGroup).toInt(&ok);
        if (!ok || day < 1 || day > 31)
            continue;
        std::optional<QDate> date;
        if (p.monthGroup) {
            const auto month = monthOf(m.captured(p.monthGroup), p.russian);
            if (!month)
                continue;
            date = nextDayOfYear(*month, day, today);
        } else {
            date = nextDayOfMonth(day, today);
        }
        if (date)
            return dayStart(*date, now);
    }
    return std::nullopt;
}

VoiceCommand VoiceCommand::agendaCommand(const QString &lowered, const QString &text, const QDateTime &now)
{
    const QDate today = now.date();
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    const bool meetingsOnly = asksAboutMeetingsOnly(lowered);
    auto make = [&](QDate from, QDate to) { return agenda(dayStart(from, now), dayStart(to, now), meetingsOnly); };

    if (test(lowered, "следующ\\w* недел|на той неделе|через неделю") || test(lowered, "\\b(next week|in a week|week after)\\b"))
        return make(weekStart.addDays(7), weekStart.addDays(14));
    if (test(lowered, "(эт\\w+|на) недел|до конца недели")
        || test(lowered, "\\b(this week|for the week|rest of the week|end of the week|week ahead|the week)\\b"))
        return make(today, weekStart.addDays(7));
    if (lowered.contains(s("выходн")) || lowered.contains(s("weekend"))) {
        QDate saturday = weekStart.addDays(5);
        if (saturday < today)
            saturday = saturday.addDays(7);
        return make(std::max(today, saturday), saturday.addDays(2));
    }
    if (test(lowered, "(этом|следующем) месяц|в месяце") || test(lowered, "(this|next) month|for the month")) {
        const QDate monthStart(today.year(), today.month(), 1);
        if (lowered.contains(s("следующ")) || lowered.contains(s("next"))) {
            const QDate from = monthStart.addMonths(1);
            return make(from, from.addMonths(1));
        }
        return make(today, monthStart.addMonths(1));
    }
    QDate day;
    if (lowered.contains(s("послезавтра")) || lowered.contains(s("day after tomorrow")))
        day = today.addDays(2);
    else if (lowered.contains(s("завтра")) || lowered.contains(s("tomorrow")))
        day = today.addDays(1);
    else if (const auto explicitDate = explicitDay(text, now))
        day = explicitDate->toTimeZone(now.timeZone()).date();
    else if (const auto read = ReminderPhrase::parse(text, now); read.due)
        day = read.due->toTimeZone(now.timeZone()).date();
    else
        day = today;
    return make(day, day.addDays(1));
}

} // namespace dunmar
