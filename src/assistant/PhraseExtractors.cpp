#include "assistant/PhraseTools.h"
#include "assistant/VoiceCommand.h"
#include "reminders/RussianNumbers.h"

#include <QLocale>

#include <algorithm>
#include <utility>
#include <vector>

namespace dunmar {

using namespace phrase;

namespace {

using Table = std::vector<std::pair<QString, int>>;

Table longestFirst(Table table)
{
    std::stable_sort(table.begin(), table.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return table;
}

QString s(const char *text) { return QString::fromUtf8(text); }

const Table &russianOrdinals()
{
    static const Table table = [] {
        const std::vector<std::pair<const char *, int>> base = {
            {"первого", 1}, {"второго", 2}, {"третьего", 3}, {"четвёртого", 4}, {"четвертого", 4},
            {"пятого", 5}, {"шестого", 6}, {"седьмого", 7}, {"восьмого", 8}, {"девятого", 9}};
        Table t;
        for (const auto &[w, n] : base)
            t.emplace_back(s(w), n);
        const std::vector<std::pair<const char *, int>> more = {
            {"десятого", 10}, {"одиннадцатого", 11}, {"двенадцатого", 12}, {"тринадцатого", 13},
            {"четырнадцатого", 14}, {"пятнадцатого", 15}, {"шестнадцатого", 16}, {"семнадцатого", 17},
            {"восемнадцатого", 18}, {"девятнадцатого", 19}, {"двадцатого", 20}, {"тридцатого", 30}};
        for (const auto &[w, n] : more)
            t.emplace_back(s(w), n);
        for (const auto &[w, n] : base)
            t.emplace_back(s("двадцать ") + s(w), n + 20);
        t.emplace_back(s("тридцать первого"), 31);
        return longestFirst(t);
    }();
    return table;
}

const Table &russianHours()
{
    static const Table table = {
        {s("один"), 1}, {s("два"), 2}, {s("три"), 3}, {s("четыре"), 4}, {s("пять"), 5}, {s("шесть"), 6},
        {s("семь"), 7}, {s("восемь"), 8}, {s("девять"), 9}, {s("десять"), 10}, {s("одиннадцать"), 11},
        {s("двенадцать"), 12}};
    return table;
}

const Table &englishOrdinals()
{
    static const Table table = [] {
        const std::vector<std::pair<const char *, int>> base = {
            {"first", 1}, {"second", 2}, {"third", 3}, {"fourth", 4}, {"fifth", 5},
            {"sixth", 6}, {"seventh", 7}, {"eighth", 8}, {"ninth", 9}};
        Table t;
        for (const auto &[w, n] : base)
            t.emplace_back(s(w), n);
        const std::vector<std::pair<const char *, int>> more = {
            {"tenth", 10}, {"eleventh", 11}, {"twelfth", 12}, {"thirteenth", 13}, {"fourteenth", 14},
            {"fifteenth", 15}, {"sixteenth", 16}, {"seventeenth", 17}, {"eighteenth", 18},
            {"nineteenth", 19}, {"twentieth", 20}, {"thirtieth", 30}};
        for (const auto &[w, n] : more)
            t.emplace_back(s(w), n);
        for (const auto &[w, n] : base) {
            t.emplace_back(s("twenty-") + s(w), n + 20);
            t.emplace_back(s("twenty ") + s(w), n + 20);
        }
        t.emplace_back(s("thirty-first"), 31);
        t.emplace_back(s("thirty first"), 31);
        return longestFirst(t);
    }();
    return table;
}

const Table &englishNumbers()
{
    static const Table table = longestFirst({
        {s("one"), 1}, {s("two"), 2}, {s("three"), 3}, {s("four"), 4}, {s("five"), 5}, {s("six"), 6},
        {s("seven"), 7}, {s("eight"), 8}, {s("nine"), 9}, {s("ten"), 10}, {s("eleven"), 11},
        {s("twelve"), 12}, {s("fifteen"), 15}, {s("twenty"), 20}, {s("thirty"), 30}, {s("forty"), 40},
        {s("forty-five"), 45}, {s("forty five"), 45}, {s("fifty"), 50}, {s("ninety"), 90}});
    return table;
}

const std::vector<std::pair<QString, QString>> &englishMinutes()
{
    static const std::vector<std::pair<QString, QString>> table = [] {
        std::vector<std::pair<QString, QString>> t = {
            {s("fifteen"), s("15")}, {s("thirty"), s("30")}, {s("forty-five"), s("45")},
            {s("forty five"), s("45")}, {s("twenty"), s("20")}, {s("ten"), s("10")},
            {s("oh five"), s("05")}, {s("fifty"), s("50")}, {s("forty"), s("40")}};
        std::stable_sort(t.begin(), t.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        return t;
    }();
    return table;
}

std::optional<qint64> lookup(const Table &table, const QString &word)
{
    for (const auto &[w, n] : table) {
        if (w == word)
            return n;
    }
    return std::nullopt;
}

const char *const englishMonthWords =
    "january|february|march|april|may|june|july|august|september|october|november|december|"
    "jan|feb|mar|apr|jun|jul|aug|sep|sept|oct|nov|dec";

} // namespace

// The rules normalise the same phrase several times over; the last few
// results are kept per thread.
struct Recent {
    static constexpr int size = 4;
    QString in[size], out[size];
    int next = 0;
    const QString *find(const QString &text) const
    {
        for (int i = 0; i < size; ++i) {
            if (!in[i].isNull() && in[i] == text)
                return &out[i];
        }
        return nullptr;
    }
    const QString &keep(const QString &text, QString result)
    {
        const int at = next;
        next = (next + 1) % size;
        in[at] = text;
        out[at] = std::move(result);
        return out[at];
    }
};

QString normalizedRussian(const QString &text);
QString normalizedEnglish(const QString &text);

QString VoiceCommand::normalizeRussianTime(const QString &text)
{
    thread_local Recent recent;
    if (const QString *known = recent.find(text))
        return *known;
    return recent.keep(text, normalizedRussian(text));
}

QString VoiceCommand::normalizeEnglishTime(const QString &text)
{
    thread_local Recent recent;
    if (const QString *known = recent.find(text))
        return *known;
    return recent.keep(text, normalizedEnglish(text));
}

QString normalizedRussian(const QString &text)
{
    QString t = u' ' + text.trimmed() + u' ';
    t = replaceAll(t, "[!?]", " ");
    for (const auto &[word, n] : russianOrdinals())
        t = replaceAll(t, s("(?i)\\s") + QRegularExpression::escape(word) + s("\\s"),
                       s(" ") + QString::number(n) + s("-го "));
    t = replaceAll(t, "(?i)\\sв\\s+полдень\\s", " в 12 ");
    t = replaceAll(t, "(?i)\\sв\\s+час\\s+дня\\s", " в 13 ");
    t = replaceAll(t, "(?i)\\sв\\s+час\\s+ночи\\s", " в 1 ");
    for (const auto &[word, n] : russianHours())
        t = replaceAll(t, s("(?i)\\sв\\s+") + word + s("(\\s+час(?:а|ов)?)?(\\s+(?:утра|дня|вечера|ночи))?\\s"),
                       s(" в ") + QString::number(n) + s("\\1\\2 "));
    t = replaceAll(t, "(?i)\\s(в|к)\\s+(\\d{1,2})\\s+(\\d{2})\\s", " \\1 \\2:\\3 ");
    // Minutes said in words: «в 10 часов двадцать одну минуту».
    t = phrase::russianNumbersAsDigits(t, [](const QStringList &words, qsizetype, qsizetype next, int value) {
        return value < 60 && next < words.size() && words[next].startsWith(s("минут"));
    });
    t = replaceAll(t, "(?i)\\s(в|к)\\s+(\\d{1,2})\\s+час(?:а|ов)?\\s+(\\d{1,2})\\s+минут\\w*\\s", " \\1 \\2:\\3 ");
    t = replaceAll(t, "(\\d{1,2})\\s+(го|е)\\s", "\\1-\\2 ");
    t = replaceAll(t, "\\s+", " ");
    return trimSpaces(t);
}

QString normalizedEnglish(const QString &text)
{
    QString t = u' ' + text + u' ';
    t = replaceAll(t, "(?i)\\b([ap])\\.\\s?m\\.", "\\1m");
    const QString months = s(englishMonthWords);
    for (const auto &[word, n] : englishOrdinals()) {
        const QString w = QRegularExpression::escape(word);
        t = replaceAll(t, s("(?i)\\b(the|on|of|") + months + s(")\\s+") + w + s("\\b"),
                       s("\\1 ") + VoiceCommand::englishOrdinal(n));
        t = replaceAll(t, s("(?i)\\s") + w + s("\\s+of\\s+(") + months + s(")\\b"),
                       s(" ") + VoiceCommand::englishOrdinal(n) + s(" of \\1"));
    }
    for (const auto &[word, n] : englishNumbers()) {
        const QString w = QRegularExpression::escape(word);
        t = replaceAll(t, s("(?i)\\b") + w + s("\\s+(o'?clock|am|pm|hours?|hrs?|minutes?|mins?|days?|weeks?|months?)\\b"),
                       QString::number(n) + s(" \\1"));
        t = replaceAll(t, s("(?i)\\b(at|by|until|till|from|around)\\s+") + w + s("\\b"), s("\\1 ") + QString::number(n));
    }
    for (const auto &[word, digits] : englishMinutes())
        t = replaceAll(t, s("(?i)\\b(at|by|until|till|from|around)\\s+(\\d{1,2})\\s+") + QRegularExpression::escape(word) + s("\\b"),
                       s("\\1 \\2:") + digits);
    t = replaceAll(t, "(?i)\\b(at|by|until|till|from|around)\\s+(\\d{1,2})\\s+(\\d{2})\\b", "\\1 \\2:\\3");
    t = replaceAll(t, "(?i)\\bhalf\\s+past\\s+(\\d{1,2})\\b", "\\1:30");
    t = replaceAll(t, "(?i)\\bquarter\\s+past\\s+(\\d{1,2})\\b", "\\1:15");
    {
        const auto &re = compiled("(?i)\\bquarter\\s+to\\s+(\\d{1,2})\\b", false);
        if (re.isValid()) {
            QList<QRegularExpressionMatch> found;
            for (auto it = re.globalMatch(t); it.hasNext();)
                found.append(it.next());
            for (auto m = found.crbegin(); m != found.crend(); ++m) {
                bool ok = false;
                const int h = m->captured(1).toInt(&ok);
                if (!ok)
                    continue;
                const int before = h == 1 ? 12 : h - 1;
                t.replace(m->capturedStart(0), m->capturedLength(0), QString::number(before) + s(":45"));
            }
        }
    }
    t = replaceAll(t, "(?i)\\b(\\d{1,2})\\s+o'?clock\\b", "\\1:00");
    t = replaceAll(t, "(?i)\\b(?:at\\s+)?(?:noon|midday)\\b", "at 12:00");
    t = replaceAll(t, "(?i)\\b(?:at\\s+)?midnight\\b", "at 0:00");
    t = replaceAll(t, "(?i)\\b(\\d{1,2}(?::\\d{2})?)\\s+in\\s+the\\s+(?:afternoon|evening)\\b", "\\1 pm");
    t = replaceAll(t, "(?i)\\b(\\d{1,2}(?::\\d{2})?)\\s+(?:in\\s+the\\s+morning)\\b", "\\1 am");
    t = replaceAll(t, "(?i)\\b(\\d{1,2}(?::\\d{2})?)\\s+at\\s+night\\b", "\\1 pm");
    t = replaceAll(t, "\\s+", " ");
    return trimSpaces(t);
}

QString VoiceCommand::englishOrdinal(qint64 n)
{
    const qint64 hundred = ((n % 100) + 100) % 100;
    const qint64 ten = ((n % 10) + 10) % 10;
    const char *suffix = "th";
    if (hundred < 11 || hundred > 13) {
        if (ten == 1)
            suffix = "st";
        else if (ten == 2)
            suffix = "nd";
        else if (ten == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

bool VoiceCommand::looksEnglish(const QString &text)
{
    qsizetype latin = 0, cyrillic = 0;
    for (const char32_t c : text.toUcs4()) {
        if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
            ++latin;
        else if (c >= 0x400 && c <= 0x4FF)
            ++cyrillic;
    }
    return latin > cyrillic;
}

std::optional<QStringList> VoiceCommand::regexGroups(const QString &text, const QString &pattern)
{
    const auto &re = compiled(pattern, true);
    if (!re.isValid())
        return std::nullopt;
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList groups;
    for (int i = 0; i <= re.captureCount(); ++i)
        groups.append(m.captured(i));
    return groups;
}

std::optional<QString> VoiceCommand::textAfter(const QString &lowered, const QString &source, const QString &pattern)
{
    const auto &re = compiled(pattern, false);
    if (!re.isValid())
        return std::nullopt;
    const auto m = re.match(lowered);
    if (!m.hasMatch())
        return std::nullopt;
    const QString rest = trimSpaces(source.mid(m.capturedEnd(0)));
    if (rest.isEmpty())
        return std::nullopt;
    return capitalised(rest);
}

namespace {
const char *const dayOfMonthPatterns[] = {
    "(?i)(?:^|\\s)(?:на\\s+)?(\\d{1,2})(?:-?го|-?е)?\\s+(январ\\w*|феврал\\w*|март\\w*|апрел\\w*|ма[яйе]\\w*|июн\\w*|июл\\w*|август\\w*|сентябр\\w*|октябр\\w*|ноябр\\w*|декабр\\w*)(?=\\s|$)",
    "(?i)(?:^|\\s)(?:на\\s+)?(\\d{1,2})(?:-?го|-?е)(?:\\s+числа)?(?=\\s|$)",
    "(?i)(?:^|\\s)(?:на\\s+)?(\\d{1,2})\\s+числа(?=\\s|$)",
    "(?i)(?:^|\\s)(?:on\\s+)?(january|february|march|april|may|june|july|august|september|october|november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)\\.?\\s+(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)?(?=[\\s,]|$)",
    "(?i)(?:^|\\s)(?:on\\s+)?(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)?\\s+(?:of\\s+)?(january|february|march|april|may|june|july|august|september|october|november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)\\.?(?=[\\s,]|$)",
    "(?i)(?:^|\\s)(?:on\\s+)?(?:the\\s+)?(\\d{1,2})(?:st|nd|rd|th)(?=[\\s,]|$)",
};
} // namespace

QString VoiceCommand::stripDayOfMonth(const QString &text)
{
    QString t = text;
    for (const char *p : dayOfMonthPatterns)
        t = replaceAll(t, p, " ");
    return t;
}

std::optional<qint64> VoiceCommand::englishLeadMinutes(const QString &lowered)
{
    if (test(lowered, "half an hour (before|ahead|earlier|prior)"))
        return 30;
    if (test(lowered, "(an|one) hour and a half (before|ahead|earlier|prior)|(1\\.5|one and a half) hours? (before|ahead|earlier|prior)"))
        return 90;
    const auto g = regexGroups(lowered, s("\\b(\\d+|an?|one|two|three|four|five|six)\\s*(hours?|hrs?|h|minutes?|mins?|m|days?)\\s+(?:before|ahead|earlier|prior)"));
    if (!g)
        return std::nullopt;
    static const Table counts = {{s("a"), 1}, {s("an"), 1}, {s("one"), 1}, {s("two"), 2},
                                 {s("three"), 3}, {s("four"), 4}, {s("five"), 5}, {s("six"), 6}};
    const qint64 count = readCount(g->at(1)).value_or(lookup(counts, g->at(1)).value_or(1));
    const QString unit = g->at(2);
    if (unit.startsWith(u'm'))
        return count;
    if (unit.startsWith(u'd'))
        return timesSaturated(count, 1440);
    return timesSaturated(count, 60);
}

std::optional<qint64> VoiceCommand::russianLeadMinutes(const QString &text)
{
    const auto g = regexGroups(text, s("за\\s+(полчаса|полтора\\s+часа|\\d+|час|один|два|три|четыре|пять|шесть)(?:\\s+(час\\w*|минут\\w*|мин|сут\\w*|дн\\w*|день))?"));
    if (!g)
        return std::nullopt;
    const QString first = g->at(1);
    if (first == s("полчаса"))
        return 30;
    if (first.startsWith(s("полтора")))
        return 90;
    static const Table counts = {{s("час"), 1}, {s("один"), 1}, {s("два"), 2}, {s("три"), 3},
                                 {s("четыре"), 4}, {s("пять"), 5}, {s("шесть"), 6}};
    const qint64 count = readCount(first).value_or(lookup(counts, first).value_or(1));
    const QString unit = g->at(2);
    if (unit.startsWith(s("мин")))
        return count;
    if (unit.startsWith(s("сут")) || unit.startsWith(s("дн")) || unit == s("день"))
        return timesSaturated(count, 1440);
    return timesSaturated(count, 60);
}

QString VoiceCommand::reorderReminderText(const QString &text)
{
    const auto g = regexGroups(text, s("^(.+?)\\s+(?:to|that|about)\\s+(.+)$"));
    if (!g)
        return text;
    if (!test(g->at(1), "(?i)\\d|today|tonight|tomorrow|monday|tuesday|wednesday|thursday|friday|saturday|sunday|next|every|morning|evening|afternoon|noon|^in\\s|^at\\s|^on\\s|^by\\s"))
        return text;
    return capitalised(g->at(2) + u' ' + lowerFirst(g->at(1)));
}

bool VoiceCommand::asksAboutMeetingsOnly(const QString &text)
{
    const bool russian = test(text, "встреч|созвон|совещани") && !test(text, "дел[аоу ]|задач|напомин|срок")
                         && !test(text, "назнач|запиш|отмен|перенес|поставь");
    const bool english = test(text, "\\b(meetings?|calls?|appointments?)\\b")
                         && !test(text, "\\b(tasks?|to-?dos?|reminders?|deadlines?|due)\\b")
                         && !test(text, "\\b(schedule|book|set up|cancel|move|reschedule|record|add)\\b");
    return russian || english;
}

bool VoiceCommand::mentionsMeeting(const QString &text)
{
    const QString lowered = text.toLower();
    return test(lowered, "встреч|встрет|созвон|совещани|планёрк|планерк|переговор|собеседовани|конференц|видеозвон|зум|звонок\\s+со?\\s|при[её]м\\s+(?:у|к)\\s|увидимся|увидеться")
           || test(lowered, "\\b(meetings?|meet|meet up|catch-?up|one-on-one|1:1|interview|appointment|conference|sync|stand-?up|zoom|video call|calls?\\s+with)\\b");
}

std::optional<VoiceCommand::ClockTime> VoiceCommand::parseClockTime(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(u':', Qt::SkipEmptyParts)) {
        if (const auto n = readCount(trimSpaces(piece)))
            numbers.append(*n);
    }
    if (numbers.size() != 2 || numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 || numbers[1] > 59)
        return std::nullopt;
    return ClockTime{int(numbers[0]), int(numbers[1])};
}

QString VoiceCommand::describeWhen(const QString &title, std::optional<QDate> date, std::optional<ClockTime> time)
{
    static const char *const months[] = {"января", "февраля", "марта", "апреля", "мая", "июня",
                                         "июля", "августа", "сентября", "октября", "ноября", "декабря"};
    QString out = title;
    if (date && date->isValid())
        out += u' ' + QString::number(date->day()) + u' ' + s(months[date->month() - 1]);
    if (time)
        out += s(" в ") + QString::asprintf("%d:%02d", time->hour, time->minute);
    return out;
}

} // namespace dunmar
