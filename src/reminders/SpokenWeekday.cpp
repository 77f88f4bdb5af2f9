#include "reminders/SpokenWeekday.h"

#include "reminders/PhraseRegex.h"
#include "platform/WallTime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace dunmar::SpokenWeekday {

namespace {

struct Pattern {
    QRegularExpression re;
    int weekday;
};

QString s(const char *text) { return QString::fromUtf8(text); }

const std::vector<Pattern> &patterns()
{
    static const std::vector<Pattern> list = [] {
        const QString ruThisNext = s(R"((?<=^|[\s,(])(?:(?:(?:на|в)\s+(?:эт(?:ой|у)|(следующ(?:ей|ую)))\s+недел[еюи])\s+)?(?:(?:в|во|к|ко|до|на|по|с|со|и|или)\s+)?(?:((?:следующ\w*|след\.?))\s+|(?:эт(?:от|у|о|ой|ому)|ближайш\w*)\s+)(?:)");
        const QString ruPreposition = s(R"((?<=^|[\s,(])(?:(?:(?:на|в)\s+(?:эт(?:ой|у)|(следующ(?:ей|ую)))\s+недел[еюи])\s+)?(?:в|во|к|ко|до|на|по|с|со|и|или)\s+()(?:)");
        const QString ruStart = s(R"(^\s*(?:(?:(?:на|в)\s+(?:эт(?:ой|у)|(следующ(?:ей|ую)))\s+недел[еюи])\s+)?()(?:)");
        const QString ruWeekSuffix = s(R"((?:\s+(?:(?:(?:на|в)\s+(?:эт(?:ой|у)|(следующ(?:ей|ую)))\s+недел[еюи])))?)");
        const QString enFull = s(R"((?<=^|[\s,(])(?:(?:on|by|until|till|before|for|from|and|or)\s+)?(?:(?:this|(next)|coming|the\s+coming)\s+)?(?<!every )(?<!each )(?:)");
        const QString enShort = s(R"((?<=^|[\s,(])(?:on|by|until|till|before|from)\s+(?:(?:this|(next)|coming)\s+)?(?:)");
        const QString enWeekSuffix = s(R"((?:\s+(?:of\s+)?(next)\s+week)?)");
        const QString fullEnd = s(R"()(?=$|[\s,.!?:;)]))");
        const QString ruShortEnd = s(R"(\.?)(?=$|[\s,.!?:;)]))");
        const QString enShortEnd = s(R"()\.?(?=$|[\s,.!?:;)]))");

        struct Day {
            const char *full;
            const char *shortName;
            int number;
        };
        const Day russian[] = {
            {"понедельник(?:а|у)?", "пн", 2}, {"вторник(?:а|у)?", "вт", 3}, {"сред(?:а|у|ы|е)", "ср", 4},
            {"четверг(?:а|у)?", "чт", 5},     {"пятниц(?:а|у|ы|е)", "пт", 6}, {"суббот(?:а|у|ы|е)", "сб", 7},
            {"воскресень(?:е|я|ю)", "вс", 1},
        };
        const Day english[] = {
            {"monday", "mon", 2},  {"tuesday", "tues?", 3}, {"wednesday", "wed", 4}, {"thursday", "thu(?:rs?)?", 5},
            {"friday", "fri", 6},  {"saturday", "sat", 7},  {"sunday", "sun", 1},
        };
        std::vector<Pattern> out;
        const auto add = [&](const QString &pattern, int weekday) {
            QRegularExpression re = phrase::regex(pattern, true);
            if (re.isValid()) {
                re.optimize();
                out.push_back({std::move(re), weekday});
            }
        };
        for (const Day &d : russian) {
            add(ruThisNext + s(d.full) + fullEnd + ruWeekSuffix, d.number);
            add(ruPreposition + s(d.full) + s("|") + s(d.shortName) + ruShortEnd + ruWeekSuffix, d.number);
            add(ruStart + s(d.full) + fullEnd + ruWeekSuffix, d.number);
        }
        for (const Day &d : english) {
            add(enFull + s(d.full) + fullEnd + enWeekSuffix, d.number);
            add(enShort + s(d.shortName) + enShortEnd + enWeekSuffix, d.number);
        }
        return out;
    }();
    return list;
}

bool overlaps(const Hit &a, qsizetype start, qsizetype length)
{
    return start < a.start + a.length && a.start < start + length;
}

QDateTime atTime(QDate day, QTime time, const QTimeZone &zone)
{
    return wallTime(day, QTime(time.hour(), time.minute()), zone);
}

} // namespace

int weekdayOf(QDate day)
{
    return day.dayOfWeek() % 7 + 1;
}

QDate nextWeekMonday(const QDateTime &now)
{
    const QDate today = now.date();
    return today.addDays(1 - today.dayOfWeek() + 7);
}

QList<Hit> hits(const QString &text)
{
    QList<Hit> kept;
    for (const Pattern &p : patterns()) {
        auto it = p.re.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedStart();
            const qsizetype length = m.capturedLength();
            if (std::any_of(kept.cbegin(), kept.cend(), [&](const Hit &h) { return overlaps(h, start, length); }))
                continue;
            bool next = false;
            for (int g = 1; g <= m.lastCapturedIndex(); ++g)
                next = next || m.capturedLength(g) > 0;
            kept.push_back({start, length, {p.weekday, next}});
        }
    }
    if (phrase::first(s(R"(следующ\w*\s+недел|\bnext\s+week\b)"), text).hasMatch())
        for (Hit &h : kept)
            h.mention.nextWeek = true;
    std::stable_sort(kept.begin(), kept.end(), [](const Hit &a, const Hit &b) { return a.start < b.start; });
    return kept;
}

QList<Mention> mentions(const QString &text)
{
    QList<Mention> out;
    for (const Hit &h : hits(text))
        out.push_back(h.mention);
    return out;
}

std::optional<Mention> takeFirst(QString &text)
{
    const QList<Hit> found = hits(text);
    if (found.isEmpty())
        return std::nullopt;
    const Hit first = found.front();
    text.replace(first.start, first.length, QStringLiteral(" "));
    if (first.mention.nextWeek)
        text.replace(phrase::regex(s(R"(\s(?:на|в)\s+следующей\s+неделе(?=\s)|\s(?:of\s+)?next\s+week(?=\s))"), true),
                     QStringLiteral(" "));
    return first.mention;
}

QDate dayOf(const Mention &mention, std::optional<QTime> time, const QDateTime &now)
{
    const QDate today = now.date();
    if (mention.nextWeek)
        return nextWeekMonday(now).addDays((mention.weekday + 5) % 7);
    int offset = (mention.weekday - weekdayOf(today) + 7) % 7;
    if (offset == 0) {
        if (!time) {
            offset = 7;
        } else {
            const QDateTime at = atTime(today, *time, now.timeZone());
            if (!at.isValid() || at <= now)
                offset = 7;
        }
    }
    return today.addDays(offset);
}

QDate resolve(QDate day, std::optional<QTime> time, const QString &text, const QDateTime &now)
{
    const QDate base = day;
    const QString padded = QLatin1Char(' ') + text + QLatin1Char(' ');
    const QList<Mention> named = mentions(padded);
    if (named.isEmpty())
        return base;
    static const QString explicitDay = s(
        R"((?i)\s(сегодня|завтра|послезавтра|today|tonight|tomorrow)\s|\d{1,2}(?:-?го|-?е)?\s+(январ|феврал|март|апрел|ма[яйе]|июн|июл|август|сентябр|октябр|ноябр|декабр)|\d{1,2}\.\d{1,2}\.\d{2,4}|(january|february|march|april|june|july|august|september|october|november|december|jan|feb|mar|apr|jun|jul|aug|sept?|oct|nov|dec)\.?\s+\d{1,2}|\d{1,2}(?:st|nd|rd|th))");
    if (phrase::first(explicitDay, padded, false).hasMatch())
        return base;

    std::vector<QDate> days;
    for (const Mention &m : named)
        days.push_back(dayOf(m, time, now));
    if (std::find(days.begin(), days.end(), base) != days.end())
        return base;

    const int w = weekdayOf(base);
    for (qsizetype i = 0; i < named.size(); ++i) {
        if (named[i].weekday != w)
            continue;
        if (base > days[size_t(i)] && phrase::first(s(R"((?i)через|недел|weeks?\b|after next)"), padded, false).hasMatch())
            return base;
        return days[size_t(i)];
    }
    size_t best = 0;
    for (size_t i = 1; i < days.size(); ++i)
        if (std::llabs(days[i].daysTo(base)) < std::llabs(days[best].daysTo(base)))
            best = i;
    return days[best];
}

} // namespace dunmar::SpokenWeekday
