#include "assistant/PhraseTools.h"
#include "assistant/Rules.h"
#include "platform/WallTime.h"
#include "reminders/ReminderPhrase.h"
#include "reminders/SpokenWeekday.h"

#include <QCoreApplication>

namespace dunmar::rules {

using namespace phrase;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

struct Pieces {
    QString rest;
    QString topicPreposition;
    QString topicPhrase;
    bool hasTopic = false;
    QStringList titleNames;
    QStringList people;
    qint64 minutes = 60;
    std::optional<qint64> remindBefore;
};

// Steps 7 to 11, shared by both readers.
VoiceCommand finish(const Pieces &p, const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const auto explicitDay = VoiceCommand::explicitDay(p.rest, now);
    const auto restReading = ReminderPhrase::parse(VoiceCommand::stripDayOfMonth(p.rest), now);
    const auto topicReading = ReminderPhrase::parse(p.hasTopic ? p.topicPhrase : QString(), now);
    const auto &timeReading = restReading.hasTime ? restReading : topicReading;

    std::optional<QDate> day;
    if (explicitDay)
        day = explicitDay->toTimeZone(zone).date();
    else if (restReading.due)
        day = restReading.due->toTimeZone(zone).date();
    else if (topicReading.due)
        day = topicReading.due->toTimeZone(zone).date();

    QDateTime start;
    const bool timed = timeReading.hasTime && timeReading.due;
    if (day) {
        const QTime at = timed ? QTime(timeReading.due->toTimeZone(zone).time().hour(),
                                       timeReading.due->toTimeZone(zone).time().minute())
                               : QTime(10, 0);
        start = wallTime(*day, at, zone);
        if (!start.isValid())
            start = day->startOfDay(zone);
    } else if (timed) {
        start = *timeReading.due;
    } else {
        const QDateTime later = now.addSecs(3600).toTimeZone(zone);
        start = wallTime(later.date(), QTime(later.time().hour(), 0), zone);
        if (!start.isValid())
            start = later;
    }

    QString topicText;
    if (p.hasTopic)
        topicText = p.topicPreposition + u' ' + lowerFirst(topicReading.title.trimmed());
    QString title;
    if (!p.titleNames.isEmpty()) {
        title = VoiceCommand::russianMeetingTitle(p.titleNames);
        if (p.hasTopic)
            title += u' ' + topicText;
    } else if (p.hasTopic) {
        title = QCoreApplication::translate("Dunmar", "Встреча %1").arg(topicText);
    } else {
        title = QCoreApplication::translate("Dunmar", "Встреча");
    }
    return VoiceCommand::meeting(title, p.people, start, p.minutes, p.remindBefore);
}

// The new day and time a move's words name, or none when they name neither.
struct MoveTarget {
    QDateTime day;
    std::optional<VoiceCommand::ClockTime> at;
};

std::optional<MoveTarget> moveTarget(const QString &said, const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const auto reading = ReminderPhrase::parse(said, now);
    MoveTarget out;
    if (const auto day = VoiceCommand::explicitDay(said, now))
        out.day = *day;
    else if (reading.hasDay && reading.due)
        out.day = reading.due->toTimeZone(zone).date().startOfDay(zone);
    if (reading.hasTime && reading.due) {
        const QTime time = reading.due->toTimeZone(zone).time();
        out.at = VoiceCommand::ClockTime{time.hour(), time.minute()};
    }
    if (!out.day.isValid() && !out.at)
        return std::nullopt;
    return out;
}

// The text with its weekdays blanked, so that "с пятницы" is no participant.
QString withoutWeekdays(QString text)
{
    const auto found = SpokenWeekday::hits(text);
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        text.replace(it->start, it->length, QString(it->length, u' '));
    return text;
}

// A bare clock after "на" is the new time ("на 15", "на 9:30 утра"); a date stays.
QString russianTargetClock(const QString &text)
{
    return replaceAll(text, "(?i)\\sна\\s+(?=\\d{1,2}(?:[:.]\\d{2})?(?:\\s*(?:ч|час|часа|часов))?(?:\\s+(?:утра|дня|вечера|ночи))?(?:\\s|$))"
                            "(?!\\d{1,2}\\s+(?:январ|феврал|март|апрел|ма[яйе]|июн|июл|август|сентябр|октябр|ноябр|декабр|числ))",
                      " в ");
}

// Splits a move at the first preposition after the verb whose words name a
// day or a time: the meeting is said before it, where it goes from it on.
template <typename Reader>
std::optional<std::pair<QString, MoveTarget>> splitMove(const QString &text, const char *verb, const char *preposition,
                                                        const QDateTime &now, Reader read)
{
    const QString padded = u' ' + text + u' ';
    const auto v = compiled(verb, true).match(padded);
    if (!v.hasMatch())
        return std::nullopt;
    for (auto it = compiled(preposition, true).globalMatch(padded, v.capturedEnd()); it.hasNext();) {
        const auto m = it.next();
        if (const auto target = moveTarget(read(padded.mid(m.capturedStart())), now))
            return std::pair{padded.left(m.capturedStart()) + u' ', *target};
    }
    return std::nullopt;
}

} // namespace

bool movesRussianMeeting(const QString &w)
{
    return test(w, "перенес|передвин|сдвин") && test(w, "встреч|созвон|звонок\\s+со?\\s") && !test(w, "напоминани|задач");
}

bool movesRussianTask(const QString &w)
{
    return test(w, "^(?:пожалуйста,?\\s+)?(?:перенеси|перенесите|передвинь|сдвинь|отложи)\\s") && !test(w, "напоминани");
}

VoiceCommand russianTaskMove(const QString &t, const QDateTime &now)
{
    const auto split = splitMove(t, "\\s(?:перенес|передвин|сдвин|отлож)\\w*", "\\sна\\s", now, [](const QString &said) {
        return VoiceCommand::normalizeRussianTime(russianTargetClock(said));
    });
    if (!split)
        return VoiceCommand::withText(VoiceCommand::Case::Ask, t);
    const QString words = trimSpaces(replaceAll(
        split->first, "(?i)^\\s*(?:пожалуйста,?\\s+)?\\S+\\s+(?:мне\\s+)?(?:задач[уа]\\s+|дело\\s+)?", ""));
    if (words.isEmpty())
        return VoiceCommand::withText(VoiceCommand::Case::Ask, t);
    return VoiceCommand::moveTask(words, split->second.day, split->second.at);
}

bool movesEnglishMeeting(const QString &w)
{
    return test(w, "\\b(move|reschedule|push|shift|postpone)\\b") && test(w, "\\b(meetings?|calls?|appointments?)\\b")
           && !test(w, "\\b(reminders?|tasks?)\\b");
}

VoiceCommand russianMove(const QString &t, const QStringList &names, const QDateTime &now)
{
    const auto split = splitMove(t, "\\s(?:перенес|передвин|сдвин)\\w*", "\\sна\\s", now, [](const QString &said) {
        return VoiceCommand::normalizeRussianTime(russianTargetClock(said));
    });
    if (!split)
        return VoiceCommand::withText(VoiceCommand::Case::Ask, t);
    const QString &source = split->first;
    return VoiceCommand::moveMeeting(VoiceCommand::russianParticipants(withoutWeekdays(source), names).names,
                                     cancelDay(source, source.toLower(), now, {s("сегодняшн")}, {s("завтрашн")}),
                                     split->second.day, split->second.at);
}

VoiceCommand englishMove(const QString &r, const QStringList &names, const QDateTime &now)
{
    const auto split = splitMove(r, "\\s(?:move|reschedule|push|shift|postpone)\\b", "\\s(?:to|until|till|for)\\s", now,
                                 [](const QString &said) { return said; });
    if (!split)
        return VoiceCommand::withText(VoiceCommand::Case::Ask, r);
    const QString &source = split->first;
    return VoiceCommand::moveMeeting(VoiceCommand::englishParticipants(withoutWeekdays(source), names).names,
                                     cancelDay(source, source.toLower(), now, {s("today's"), s("todays")},
                                               {s("tomorrow's"), s("tomorrows")}),
                                     split->second.day, split->second.at);
}

VoiceCommand russianMeeting(const QString &t, const QStringList &names, const QDateTime &now)
{
    Pieces p;
    QString x = u' ' + t + u' ';
    x = replaceAll(x, "(?i)\\s(назначь|назначить|запланируй|поставь|создай|добавь|организуй|сделай|устрой)\\s", " ");
    x = replaceAll(x, "(?i)\\s(встречу|встреча|созвон|звонок|переговоры)\\s", " ");
    p.remindBefore = VoiceCommand::russianLeadMinutes(x.toLower());
    x = replaceAll(x, "(?i)\\s(?:и\\s+)?напомни(?:ть)?(?:\\s+мне)?\\s+за\\s+\\S+(?:\\s+(?:час\\w*|минут\\w*|мин))?", " ");

    if (const auto g = VoiceCommand::regexGroups(x, s("(?i)\\sна\\s+(полчаса|час|полтора часа|(\\d+)\\s*(минут|мин|час(?:а|ов)?))\\s"))) {
        const QString which = g->at(1).toLower();
        if (which == s("полчаса"))
            p.minutes = 30;
        else if (which == s("час"))
            p.minutes = 60;
        else if (which == s("полтора часа"))
            p.minutes = 90;
        else {
            const qint64 n = readCount(g->at(2)).value_or(1);
            p.minutes = g->at(3).toLower().startsWith(s("мин")) ? n : timesSaturated(n, 60);
        }
        x = removeLiteral(x, g->at(0));
    }

    const auto &named = compiled("\\sсо?\\s+([А-ЯЁ][а-яё]+)((?:\\s*(?:,|и)\\s*[А-ЯЁ][а-яё]+)*)", false);
    auto m = named.match(x);
    if (!m.hasMatch())
        m = compiled("(?i)\\sсо?\\s+([а-яё]+)((?:\\s*(?:,|и)\\s*[а-яё]+(?:ом|ем|ой|ей))*)", false).match(x);
    if (m.hasMatch()) {
        QStringList spoken{m.captured(1)};
        for (const QString &piece : m.captured(2).split(QRegularExpression(s("[,\\s]")), Qt::SkipEmptyParts)) {
            if (piece != s("и"))
                spoken.append(piece);
        }
        for (const QString &name : spoken) {
            if (russianStopWords().contains(name.toLower()))
                continue;
            p.titleNames.append(capitalised(name));
            p.people.append(VoiceCommand::nominativeFromInstrumental(name, names));
        }
        x = removeLiteral(x, m.captured(0));
    }

    if (const auto g = VoiceCommand::regexGroups(x, s("(?i)\\s(про|о|об|по поводу|насчёт|насчет|по)\\s+(.+)$"))) {
        p.hasTopic = true;
        p.topicPreposition = g->at(1).toLower();
        p.topicPhrase = g->at(2);
        x = removeLiteral(x, g->at(0));
    }
    p.rest = x;
    return finish(p, now);
}

VoiceCommand englishMeeting(const QString &r, const QStringList &names, const QDateTime &now)
{
    Pieces p;
    QString x = u' ' + r + u' ';
    x = replaceAll(x, "(?i)\\s(please|schedule|set up|book|arrange|plan|create|add|make|organi[sz]e|put|have|set)(?=\\s)", " ");
    x = replaceAll(x, "(?i)\\s(an?|the|my)?\\s*(meeting|appointment|catch-?up|one-on-one|1:1|call)(?=\\s)", " ");
    p.remindBefore = VoiceCommand::englishLeadMinutes(x.toLower());
    x = replaceAll(x, "(?i)\\s(?:and\\s+)?remind(?:\\s+me)?\\s+(?:half an hour|an hour and a half|\\S+\\s*(?:hours?|hrs?|h|minutes?|mins?|m|days?))\\s+(?:before|ahead|earlier|prior)(?:\\s+(?:it|that|the start))?", " ");

    if (const auto g = VoiceCommand::regexGroups(x, s("(?i)\\sfor\\s+(half an hour|an hour and a half|one and a half hours|an hour|one hour|(\\d+(?:\\.5)?)\\s*(minutes?|mins?|hours?|hrs?|h))(?=\\s)"))) {
        const QString which = g->at(1).toLower();
        if (which == s("half an hour"))
            p.minutes = 30;
        else if (which == s("an hour") || which == s("one hour"))
            p.minutes = 60;
        else if (which == s("an hour and a half") || which == s("one and a half hours"))
            p.minutes = 90;
        else {
            const bool minutes = g->at(3).toLower().startsWith(u'm');
            bool ok = false;
            const double n = g->at(2).toDouble(&ok);
            if (!ok)
                p.minutes = minutes ? 1 : 60;
            else if (const double total = minutes ? n : n * 60; total >= 9.2e18)
                p.minutes = std::numeric_limits<qint64>::max();
            else
                p.minutes = qint64(total);
        }
        x = removeLiteral(x, g->at(0));
    }

    const auto who = VoiceCommand::englishParticipants(x, names);
    p.people = who.names;
    p.titleNames = who.spoken;
    if (!who.spoken.isEmpty()) {
        const auto &re = compiled("\\s(?:[Ww]ith)\\s+\\p{L}+(?:\\s*(?:,|and|&)\\s*\\p{Lu}\\p{L}*)*", false);
        if (const auto m = re.match(x); m.hasMatch())
            x = removeLiteral(x, m.captured(0));
    }

    if (const auto g = VoiceCommand::regexGroups(x, s("(?i)\\s(about|regarding|re|to discuss|on the topic of|concerning)\\s+(.+)$"))) {
        p.hasTopic = true;
        p.topicPreposition = g->at(1).toLower();
        p.topicPhrase = g->at(2);
        x = removeLiteral(x, g->at(0));
    }
    p.rest = x;
    return finish(p, now);
}

} // namespace dunmar::rules
