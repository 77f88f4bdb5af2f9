#include "reminders/ReminderPhrase.h"

#include "reminders/PhraseRegex.h"
#include "reminders/RussianNumbers.h"
#include "reminders/SpokenWeekday.h"
#include "platform/WallTime.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <limits>

namespace dunmar::ReminderPhrase {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Longest span a phrase may move a day or a moment: beyond it the words are
// still taken but give nothing.
constexpr qint64 maxDays = 366 * 1000;
constexpr qint64 maxMinutes = maxDays * 24 * 60;

// The working text of one phrase and the pieces taken out of it.
class Work
{
public:
    explicit Work(QString text) : m_text(std::move(text)) {}

    // Takes the first match of the pattern out of the text (one space in its
    // place) and gives its groups; none without a match.
    std::optional<QStringList> take(const QString &pattern)
    {
        const QRegularExpressionMatch m = phrase::first(pattern, m_text);
        if (!m.hasMatch())
            return std::nullopt;
        QStringList groups;
        for (int g = 0; g <= m.regularExpression().captureCount(); ++g)
            groups << m.captured(g);
        m_text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(" "));
        return groups;
    }
    std::optional<QStringList> take(const char *pattern) { return take(s(pattern)); }

    QString &text() { return m_text; }

private:
    QString m_text;
};

std::optional<QDate> composeYearly(QDate today, int month, int day, bool lenient)
{
    QDate date;
    if (lenient) {
        date = QDate(today.year(), month, 1).addDays(day - 1);
    } else {
        date = QDate(today.year(), month, day);
    }
    if (!date.isValid())
        return std::nullopt;
    if (date < today)
        date = date.addYears(1);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

int russianMonth(const QString &word)
{
    const char *starts[] = {"январ", "феврал", "март", "апрел", "ма", "июн",
                            "июл", "август", "сентябр", "октябр", "ноябр", "декабр"};
    const QString w = word.toLower();
    for (int i = 0; i < 12; ++i)
        if (w.startsWith(s(starts[i])))
            return i + 1;
    return 0;
}

int englishMonth(const QString &word)
{
    const char *starts[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString w = word.toLower();
    for (int i = 0; i < 12; ++i)
        if (w.startsWith(QLatin1StringView(starts[i])))
            return i + 1;
    return 0;
}

std::optional<QDate> englishDate(QDate today, const QString &monthWord, const QString &dayText)
{
    bool ok = false;
    const int day = dayText.toInt(&ok);
    if (!ok || day < 1 || day > 31)
        return std::nullopt;
    return composeYearly(today, englishMonth(monthWord), day, false);
}

// An English count; none for digits beyond a signed 64-bit integer.
std::optional<qint64> englishCount(const QString &word)
{
    if (!word.isEmpty() && word.front().isDigit()) {
        bool ok = false;
        const qint64 n = word.toLongLong(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    const QString w = word.toLower().simplified();
    const char *words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"};
    for (int i = 0; i < 12; ++i)
        if (w == QLatin1StringView(words[i]))
            return i + 1;
    if (w == QLatin1StringView("a couple of"))
        return 2;
    if (w == QLatin1StringView("a few"))
        return 3;
    return 1;
}

std::optional<QDate> addDays(QDate day, qint64 n)
{
    if (n > maxDays || n < -maxDays)
        return std::nullopt;
    const QDate out = day.addDays(n);
    return out.isValid() ? std::optional(out) : std::nullopt;
}

// Number words of a day of the month before its month («двадцать пятого мая»,
// «к двадцать пятому мая») and of a count of days after "через" become
// digits, which the patterns below read.
QString numberWordsAsDigits(const QString &text)
{
    static const QRegularExpression month(
        s("^(?:январ|феврал|март|апрел|ма[яйе]$|июн|июл|август|сентябр|октябр|ноябр|декабр)"));
    static const QRegularExpression days(s("^(?:дня|дней|день)$"));
    return phrase::russianNumbersAsDigits(text, [](const QStringList &words, qsizetype first, qsizetype next, int value) {
        if (next >= words.size())
            return false;
        const bool dayOfMonth = value <= 31 && month.match(words[next]).hasMatch();
        const bool dayCount = first > 0 && words[first - 1] == s("через") && days.match(words[next]).hasMatch();
        return dayOfMonth || dayCount;
    });
}

const char *englishCounts = R"(\d+|an?|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|a couple of|a few))";

} // namespace

Parsed parse(const QString &input, const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const QDate today = now.date();

    // 1. Normalise.
    QString normal = numberWordsAsDigits(input.trimmed());
    normal.replace(phrase::regex(s(R"((\d)[,.](\s|$))"), false), QStringLiteral("\\1\\2"));
    Work w(QLatin1Char(' ') + normal + QLatin1Char(' '));

    std::optional<QDate> day;
    std::optional<SpokenWeekday::Mention> weekday;
    bool evening = false;
    std::optional<QDateTime> relative;
    std::optional<QTime> clock;
    std::optional<RepeatRule> rule;

    // 2. Repeat rule.
    if (const auto found = RepeatRule::parse(w.text())) {
        rule = found->rule;
        w.text().replace(found->start, found->length, QStringLiteral(" "));
    }

    // 3. Russian date.
    if (const auto g = w.take(R"(\s(?:к|до|на|по)?\s*(\d{1,2})(?:-?го|-?е)?\s+(январ[ьяе]|феврал[ьяе]|март[ае]?|апрел[ьяе]|ма[яйе]|июн[ьяе]|июл[ьяе]|август[ае]?|сентябр[ьяе]|октябр[ьяе]|ноябр[ьяе]|декабр[ьяе])[\s,.])"))
        day = composeYearly(today, russianMonth(g->at(2)), g->at(1).toInt(), true);

    // 4. Russian day words and weekdays.
    if (!day) {
        if (w.take(R"(\s(послезавтра)\s)"))
            day = today.addDays(2);
        else if (w.take(R"(\s(завтра)\s)"))
            day = today.addDays(1);
        else if (w.take(R"(\s(сегодня)\s)"))
            day = today;
        else if ((weekday = SpokenWeekday::takeFirst(w.text())))
            ;
        else if (const auto g = w.take(R"(\sчерез\s+(\d+)\s+(?:дн(?:я|ей)|день)\s)")) {
            bool ok = false;
            const qint64 n = g->at(1).toLongLong(&ok);
            if (ok)
                day = addDays(today, n);
        } else if (w.take(R"(\s(?:на|в)\s+следующей\s+неделе\s)"))
            day = SpokenWeekday::nextWeekMonday(now);
    }

    // 5. English day words.
    if (!day && !weekday) {
        const QString months = s("(january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|november|nov|december|dec)");
        if (const auto g = w.take(s(R"(\s(?:(?:on|by|until|till|before|for)\s+)?)") + months + s(R"(\.?\s+(?:the\s+)?(\d{1,2})(?:st|nd|rd|th)?[\s,.])")))
            day = englishDate(today, g->at(1), g->at(2));
        else if (const auto g = w.take(s(R"(\s(?:(?:on|by|until|till|before|for)\s+)?(?:the\s+)?(\d{1,2})(?:st|nd|rd|th)?\s+(?:of\s+)?)") + months + s(R"([\s,.])")))
            day = englishDate(today, g->at(2), g->at(1));
        else if (w.take(R"(\s(?:the\s+)?day\s+after\s+tomorrow\s)"))
            day = today.addDays(2);
        else if (const auto g = w.take(R"(\s(?:by\s+)?tomorrow(?:\s+(morning|afternoon|evening|night))?[\s,.])")) {
            day = today.addDays(1);
            const QString part = g->at(1).toLower();
            evening = part == u"afternoon" || part == u"evening" || part == u"night";
        } else if (const auto g = w.take(R"(\s(?:by\s+)?(today|tonight|this\s+evening|this\s+afternoon)[\s,.])")) {
            day = today;
            evening = g->at(1).toLower() != u"today";
        } else if (w.take(R"(\snext\s+week\s)"))
            day = SpokenWeekday::nextWeekMonday(now);
        else if (const auto g = w.take(s(R"(\sin\s+()") + s(englishCounts) + s(R"(\s+(days?|weeks?)\s)"))) {
            if (const auto count = englishCount(g->at(1))) {
                qint64 n = *count;
                if (g->at(2).toLower().startsWith(u"week"))
                    n = n > maxDays / 7 ? maxDays + 1 : n * 7;
                day = addDays(today, n);
            }
        } else if (const auto g = w.take(s(R"(\sin\s+(half\s+an|)") + s(englishCounts) + s(R"(\s+(minutes?|mins?|hours?|hrs?)\s)"))) {
            qint64 minutes = 30;
            if (!g->at(1).toLower().startsWith(u"half")) {
                const auto count = englishCount(g->at(1));
                const qint64 n = count.value_or(maxMinutes + 1);
                const qint64 factor = g->at(2).toLower().startsWith(u'h') ? 60 : 1;
                minutes = n > maxMinutes / factor ? maxMinutes + 1 : n * factor;
            }
            if (minutes <= maxMinutes) {
                const QDateTime at = now.addSecs(minutes * 60);
                if (at.isValid())
                    relative = at;
            }
        }
    }

    // 6. Russian clock time.
    bool russianTime = false;
    if (const auto g = w.take(R"(\s(?:в|к)\s+(\d{1,2})(?:[:.](\d{2}))?(?:\s*(?:ч|часов|часа|час))?(?:\s+(утра|дня|вечера|ночи))?\s)")) {
        int hour = g->at(1).toInt();
        const int minute = g->at(2).isEmpty() ? 0 : g->at(2).toInt();
        const QString part = g->at(3).toLower();
        if ((part == s("вечера") || part == s("дня")) && hour < 12)
            hour += 12;
        else if (part == s("ночи") && hour == 12)
            hour = 0;
        if (hour <= 23 && minute < 60) {
            clock = QTime(hour, minute);
            russianTime = true;
        }
    }

    // 7. English clock time.
    if (!russianTime && !relative) {
        std::optional<QStringList> g = w.take(R"(\s(?:at|by|around|@)\s+(\d{1,2})(?:[:.](\d{2}))?\s*(a\.?\s?m\.?|p\.?\s?m\.?|o[’']?clock)?(?:\s+(?:in\s+the\s+)?(morning|afternoon|evening|night|tonight))?[\s,.!?])");
        if (!g)
            g = w.take(R"(\s(\d{1,2})(?:[:.](\d{2}))?\s*(a\.?\s?m\.?|p\.?\s?m\.?)()[\s,.!?])");
        if (!g && !phrase::first(s("[а-яё]"), input).hasMatch())
            g = w.take(R"(\s(\d{1,2}):(\d{2})()()[\s,.!?])");
        if (g) {
            int hour = g->at(1).toInt();
            const int minute = g->at(2).isEmpty() ? 0 : g->at(2).toInt();
            QString marker;
            for (QChar c : g->at(3).toLower())
                if (c.isLetter())
                    marker += c;
            const QString word = g->at(4).toLower();
            if (marker == u"pm" && hour < 12)
                hour += 12;
            if (marker == u"am" && hour == 12)
                hour = 0;
            const bool lateWord = word == u"afternoon" || word == u"evening" || word == u"night" || word == u"tonight";
            if ((evening || lateWord) && word != u"morning" && marker != u"am" && hour < 12)
                hour += 12;
            if ((marker.isEmpty() || marker == u"oclock") && word.isEmpty() && !evening && hour >= 1 && hour <= 6)
                hour += 12;
            if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59)
                clock = QTime(hour, minute);
        } else if (const auto n = w.take(R"(\s(?:at\s+)?(noon|midday|midnight)[\s,.!?])")) {
            clock = n->at(1).toLower() == u"midnight" ? QTime(0, 0) : QTime(12, 0);
        }
    }

    const bool daySaid = day.has_value() || weekday.has_value();

    // 8. The day of a named weekday.
    if (weekday)
        day = SpokenWeekday::dayOf(*weekday, clock, now);
    // A rule bound to a weekday first falls on the next such day: today while
    // its time is still ahead (or no time was said).
    if (rule && rule->weekday && !day && !relative) {
        qint64 offset = (*rule->weekday - SpokenWeekday::weekdayOf(today) + 7) % 7;
        if (offset == 0 && clock && wallTime(today, *clock, zone) <= now)
            offset = 7;
        day = today.addDays(offset);
    }

    // 9. Due moment.
    Parsed out;
    if (relative) {
        out.due = relative;
    } else if (clock) {
        QDateTime at = wallTime(day.value_or(today), *clock, zone);
        if (!day && at <= now)
            at = wallTime(today.addDays(1), *clock, zone);
        if (at.isValid())
            out.due = at;
    } else if (day) {
        out.due = day->startOfDay(zone);
    }

    // 10. Title.
    QString title = w.text();
    title.replace(phrase::regex(s(R"(\s+)"), false), QStringLiteral(" "));
    qsizetype a = 0, b = title.size();
    const auto trimmable = [](QChar c) { return c.isSpace() || c == u',' || c == u'.'; };
    while (a < b && trimmable(title.at(a)))
        ++a;
    while (b > a && trimmable(title.at(b - 1)))
        --b;
    title = title.mid(a, b - a);
    title.remove(phrase::regex(s(R"(^(?:please\s+)?remind\s+me\s+(?:to|about|that|of)?\s*)"), true));
    if (!title.isEmpty()) {
        const qsizetype width = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
        title = title.left(width).toUpper() + title.mid(width);
    }
    out.title = title.isEmpty() ? input : title;

    // 11. A repeating reminder starts today at the latest.
    if (rule && !out.due)
        out.due = today.startOfDay(zone);

    out.hasTime = clock.has_value() || relative.has_value();
    out.hasDay = daySaid;
    out.repeatRule = rule;
    return out;
}

} // namespace dunmar::ReminderPhrase
