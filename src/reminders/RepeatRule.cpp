#include "reminders/RepeatRule.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/JsonCoding.h"
#include "reminders/PhraseRegex.h"
#include "reminders/RussianNumbers.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace dunmar {

namespace {

using Unit = RepeatRule::Unit;

// The lower-cased copy of a text, with the stretch of the original that each
// of its positions came from, so that a found stretch can be cut from the original.
struct Lowered {
    QString text;
    std::vector<qsizetype> from; // per position of text: start of its original character
    std::vector<qsizetype> to;   // per position of text: end of its original character

    explicit Lowered(const QString &source)
    {
        qsizetype i = 0;
        while (i < source.size()) {
            const qsizetype width = (source.at(i).isHighSurrogate() && i + 1 < source.size()
                                     && source.at(i + 1).isLowSurrogate()) ? 2 : 1;
            const QString lower = source.mid(i, width).toLower();
            for (qsizetype k = 0; k < lower.size(); ++k) {
                from.push_back(i);
                to.push_back(i + width);
            }
            text += lower;
            i += width;
        }
    }

    RepeatRule::Found found(RepeatRule rule, qsizetype start, qsizetype length) const
    {
        if (length <= 0)
            return {rule, start < qsizetype(from.size()) ? from[start] : 0, 0};
        const qsizetype a = from[start];
        return {rule, a, to[start + length - 1] - a};
    }
};

struct Phrase {
    const char *text;
    Unit unit;
    qint64 interval;
};

constexpr Phrase russianPhrases[] = {
    {"ежедневно", Unit::Day, 1},      {"каждый день", Unit::Day, 1},      {"каждое утро", Unit::Day, 1},
    {"еженедельно", Unit::Week, 1},   {"каждую неделю", Unit::Week, 1},   {"ежемесячно", Unit::Month, 1},
    {"каждый месяц", Unit::Month, 1}, {"ежеквартально", Unit::Month, 3},  {"каждый квартал", Unit::Month, 3},
    {"раз в квартал", Unit::Month, 3}, {"раз в полгода", Unit::Month, 6}, {"каждые полгода", Unit::Month, 6},
    {"ежегодно", Unit::Year, 1},      {"каждый год", Unit::Year, 1},      {"раз в год", Unit::Year, 1},
    {"раз в неделю", Unit::Week, 1},  {"раз в месяц", Unit::Month, 1},    {"раз в день", Unit::Day, 1},
};

// A word of an English rule counts only before the end, a punctuation mark or a linking word.
#define DUNMAR_RULE_END "(?=\\s*(?:$|[,.;!?]|(?:at|on|in|from|starting|until|till|by|before|after|and|for|to|from)\\b))"

constexpr Phrase englishPatterns[] = {
    {"every other day", Unit::Day, 2},
    {"every second day", Unit::Day, 2},
    {"every other week", Unit::Week, 2},
    {"every second week", Unit::Week, 2},
    {"every fortnight", Unit::Week, 2},
    {"(?:bi-?weekly|fortnightly)" DUNMAR_RULE_END, Unit::Week, 2},
    {"every other month", Unit::Month, 2},
    {"every second month", Unit::Month, 2},
    {"every day", Unit::Day, 1},
    {"everyday", Unit::Day, 1},
    {"each day", Unit::Day, 1},
    {"once a day", Unit::Day, 1},
    {"every morning", Unit::Day, 1},
    {"every evening", Unit::Day, 1},
    {"every night", Unit::Day, 1},
    {"daily" DUNMAR_RULE_END, Unit::Day, 1},
    {"every week", Unit::Week, 1},
    {"each week", Unit::Week, 1},
    {"once a week", Unit::Week, 1},
    {"weekly" DUNMAR_RULE_END, Unit::Week, 1},
    {"every month", Unit::Month, 1},
    {"each month", Unit::Month, 1},
    {"once a month", Unit::Month, 1},
    {"monthly" DUNMAR_RULE_END, Unit::Month, 1},
    {"every quarter", Unit::Month, 3},
    {"each quarter", Unit::Month, 3},
    {"once a quarter", Unit::Month, 3},
    {"quarterly" DUNMAR_RULE_END, Unit::Month, 3},
    {"every half(?:-| a )?year", Unit::Month, 6},
    {"twice a year", Unit::Month, 6},
    {"semi-?annually", Unit::Month, 6},
    {"every year", Unit::Year, 1},
    {"each year", Unit::Year, 1},
    {"once a year", Unit::Year, 1},
    {"annually", Unit::Year, 1},
    {"yearly" DUNMAR_RULE_END, Unit::Year, 1},
    {"(?:every|each) (?:monday|tuesday|wednesday|thursday|friday|saturday|sunday)", Unit::Week, 1},
    {"on (?:mondays|tuesdays|wednesdays|thursdays|fridays|saturdays|sundays)", Unit::Week, 1},
};

#undef DUNMAR_RULE_END

// A count: digits that fit a signed 64-bit integer, or a number word.
std::optional<qint64> countOf(const QString &word, std::initializer_list<std::pair<const char *, qint64>> words)
{
    bool ok = false;
    const qint64 n = word.toLongLong(&ok);
    if (ok && !word.isEmpty() && word.front().isDigit())
        return n;
    for (const auto &[w, value] : words)
        if (word == QString::fromUtf8(w))
            return value;
    return std::nullopt;
}

std::optional<qint64> russianCount(const QString &word)
{
    if (const auto n = phrase::russianNumberWord(word))
        return *n;
    return std::nullopt;
}

std::optional<qint64> englishCount(const QString &word)
{
    return countOf(word, {{"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}, {"five", 5}, {"six", 6},
                          {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11},
                          {"twelve", 12}});
}

std::optional<Unit> russianUnit(const QString &word)
{
    const auto starts = [&](const char *p) { return word.startsWith(QString::fromUtf8(p)); };
    if (starts("дн") || starts("ден"))
        return Unit::Day;
    if (starts("недел"))
        return Unit::Week;
    if (starts("месяц"))
        return Unit::Month;
    if (starts("год") || starts("лет"))
        return Unit::Year;
    return std::nullopt;
}

QRegularExpressionMatch firstMatch(const QString &pattern, const QString &text)
{
    return phrase::first(pattern, text, false);
}

// The weekday a Russian or English weekday word of a rule names.
std::optional<int> weekdayNamed(const QString &text)
{
    static const std::pair<const char *, int> names[] = {
        {"понедельник", 2}, {"вторник", 3}, {"среду", 4}, {"четверг", 5}, {"пятницу", 6}, {"субботу", 7},
        {"воскресенье", 1}, {"monday", 2},  {"tuesday", 3}, {"wednesday", 4}, {"thursday", 5}, {"friday", 6},
        {"saturday", 7},    {"sunday", 1}};
    for (const auto &[name, n] : names) {
        if (text.contains(QString::fromUtf8(name)))
            return n;
    }
    return std::nullopt;
}

bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<RepeatRule::Found> RepeatRule::parse(const QString &text)
{
    const Lowered low(text);
    const QString &t = low.text;

    for (const Phrase &p : russianPhrases) {
        const QString phrase = QString::fromUtf8(p.text);
        const qsizetype at = t.indexOf(phrase);
        if (at >= 0)
            return low.found({p.unit, p.interval}, at, phrase.size());
    }

    if (const auto m = firstMatch(QStringLiteral("кажд(ый|ую|ое) (понедельник|вторник|среду|четверг|пятницу|субботу|воскресенье)"), t);
        m.hasMatch())
        return low.found({Unit::Week, 1, weekdayNamed(m.captured(2))}, m.capturedStart(), m.capturedLength());

    if (const auto m = firstMatch(QStringLiteral("(каждые|каждых|раз в) ([0-9]+|[а-яё]+) ([а-яё]+)"), t); m.hasMatch()) {
        const QString countWord = m.captured(2);
        const auto count = allDigits(countWord) ? countOf(countWord, {}) : russianCount(countWord);
        const auto unit = russianUnit(m.captured(3));
        if (count && *count >= 1 && unit)
            return low.found({*unit, *count}, m.capturedStart(), m.capturedLength());
    }

    for (const Phrase &p : englishPatterns) {
        const auto m = firstMatch(QStringLiteral("\\b") + QString::fromUtf8(p.text) + QStringLiteral("\\b"), t);
        if (m.hasMatch()) {
            RepeatRule rule{p.unit, p.interval};
            if (p.unit == Unit::Week && p.interval == 1)
                rule.weekday = weekdayNamed(m.captured(0));
            return low.found(rule, m.capturedStart(), m.capturedLength());
        }
    }

    if (const auto m = firstMatch(QStringLiteral("\\b(?:once )?(?:every|each) ([0-9]+|[a-z]+) (days?|weeks?|months?|years?)\\b"), t);
        m.hasMatch()) {
        const QString countWord = m.captured(1);
        const auto count = allDigits(countWord) ? countOf(countWord, {}) : englishCount(countWord);
        if (count && *count >= 1) {
            const QString u = m.captured(2);
            const Unit unit = u.startsWith(u"day") ? Unit::Day
                            : u.startsWith(u"week") ? Unit::Week
                            : u.startsWith(u"month") ? Unit::Month : Unit::Year;
            return low.found({unit, *count}, m.capturedStart(), m.capturedLength());
        }
    }
    return std::nullopt;
}

RepeatRule RepeatRule::startingOn(QDate day) const
{
    RepeatRule rule = *this;
    if (rule.weekday && (!day.isValid() || *rule.weekday != day.dayOfWeek() % 7 + 1))
        rule.weekday.reset();
    return rule;
}

QString RepeatRule::label() const
{
    if (interval == 1) {
        switch (unit) {
        case Unit::Day: return uiText("каждый день");
        case Unit::Week: return uiText("каждую неделю");
        case Unit::Month: return uiText("каждый месяц");
        case Unit::Year: return uiText("каждый год");
        }
    }
    if (unit == Unit::Month && interval == 3)
        return uiText("раз в квартал");
    if (unit == Unit::Month && interval == 6)
        return uiText("раз в полгода");

    static const std::array<std::array<const char *, 3>, 4> words = {{
        {"день", "дня", "дней"},
        {"неделю", "недели", "недель"},
        {"месяц", "месяца", "месяцев"},
        {"год", "года", "лет"},
    }};
    const auto &forms = words[size_t(unit)];
    const QString word = pluralForm(interval, forms[0], forms[1], forms[2]);
    return uiText("раз в %1 %2").arg(interval).arg(word);
}

QString RepeatRule::unitName(Unit unit)
{
    switch (unit) {
    case Unit::Day: return QStringLiteral("day");
    case Unit::Week: return QStringLiteral("week");
    case Unit::Month: return QStringLiteral("month");
    case Unit::Year: return QStringLiteral("year");
    }
    return QStringLiteral("day");
}

std::optional<RepeatRule::Unit> RepeatRule::unitFromName(const QString &name)
{
    for (Unit u : {Unit::Day, Unit::Week, Unit::Month, Unit::Year})
        if (unitName(u) == name)
            return u;
    return std::nullopt;
}

QJsonObject RepeatRule::toJson() const
{
    QJsonObject o{{QStringLiteral("unit"), unitName(unit)}, {QStringLiteral("interval"), interval}};
    if (weekday)
        o.insert(QStringLiteral("weekday"), *weekday);
    return o;
}

std::optional<RepeatRule> RepeatRule::fromJson(const QJsonObject &o)
{
    const QJsonValue unitValue = o.value(QLatin1StringView("unit"));
    const QJsonValue intervalValue = o.value(QLatin1StringView("interval"));
    if (!unitValue.isString() || !intervalValue.isDouble())
        return std::nullopt;
    const auto unit = unitFromName(unitValue.toString());
    const auto interval = json::toInteger(intervalValue.toDouble(), -json::maxExactInteger, json::maxExactInteger);
    if (!unit || !interval)
        return std::nullopt;
    RepeatRule rule{*unit, *interval};
    if (const QJsonValue w = o.value(QLatin1StringView("weekday")); !w.isUndefined()) {
        const auto day = w.isDouble() ? json::toInteger(w.toDouble(), 1, 7) : std::nullopt;
        if (!day)
            return std::nullopt;
        rule.weekday = int(*day);
    }
    return rule;
}

events::Frequency frequencyOf(RepeatRule::Unit unit)
{
    switch (unit) {
    case Unit::Day: return events::Frequency::Daily;
    case Unit::Week: return events::Frequency::Weekly;
    case Unit::Month: return events::Frequency::Monthly;
    case Unit::Year: return events::Frequency::Yearly;
    }
    return events::Frequency::Daily;
}

RepeatRule::Unit unitOf(events::Frequency frequency)
{
    switch (frequency) {
    case events::Frequency::Weekly: return Unit::Week;
    case events::Frequency::Monthly: return Unit::Month;
    case events::Frequency::Yearly: return Unit::Year;
    default: return Unit::Day;
    }
}

events::Recurrence recurrenceOf(const RepeatRule &rule)
{
    const qint64 interval = std::clamp<qint64>(rule.interval, 1, std::numeric_limits<int>::max());
    const bool weekly = rule.unit == RepeatRule::Unit::Week;
    return {frequencyOf(rule.unit), int(interval), std::nullopt, weekly ? rule.weekday : std::nullopt};
}

RepeatRule repeatRuleOf(const events::Recurrence &recurrence)
{
    RepeatRule rule{unitOf(recurrence.frequency), recurrence.interval};
    if (recurrence.frequency == events::Frequency::Weekly)
        rule.weekday = recurrence.weekday;
    return rule;
}

} // namespace dunmar
