#include "assistant/VoiceCommand.h"

#include "assistant/PhraseTools.h"
#include "assistant/Rules.h"
#include "platform/JsonCoding.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QTimeZone>

#include <array>

namespace dunmar {

using namespace phrase;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

constexpr std::array<const char *, 20> caseNames = {
    "meeting", "cancelMeeting", "remindBeforeMeeting", "reminder", "task", "delegate", "agenda",
    "computer", "ask", "chat", "cancelReminder", "deleteTask", "complete", "list", "open",
    "projectCard", "note", "record", "moveMeeting", "moveTask"};

QString isoDate(const QDateTime &moment) { return moment.toString(Qt::ISODate); }

std::optional<QDateTime> readDate(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QString clockText(const VoiceCommand::ClockTime &time)
{
    return QStringLiteral("%1:%2").arg(time.hour, 2, 10, QLatin1Char('0')).arg(time.minute, 2, 10, QLatin1Char('0'));
}

QJsonArray toArray(const QStringList &list)
{
    QJsonArray out;
    for (const QString &item : list)
        out.append(item);
    return out;
}

} // namespace

VoiceCommand VoiceCommand::meeting(QString title, QStringList people, QDateTime start, qint64 minutes,
                                   std::optional<qint64> remindBefore)
{
    VoiceCommand c;
    c.kind = Case::Meeting;
    c.title = std::move(title);
    c.people = std::move(people);
    c.start = std::move(start);
    c.minutes = minutes;
    c.remindBefore = remindBefore;
    return c;
}

VoiceCommand VoiceCommand::cancelMeeting(QStringList people, std::optional<QDateTime> day)
{
    VoiceCommand c;
    c.kind = Case::CancelMeeting;
    c.people = std::move(people);
    c.day = std::move(day);
    return c;
}

VoiceCommand VoiceCommand::moveMeeting(QStringList people, std::optional<QDateTime> day, QDateTime toDay,
                                       std::optional<ClockTime> at)
{
    VoiceCommand c;
    c.kind = Case::MoveMeeting;
    c.people = std::move(people);
    c.day = std::move(day);
    c.start = std::move(toDay);
    c.at = at;
    return c;
}

VoiceCommand VoiceCommand::moveTask(QString words, QDateTime toDay, std::optional<ClockTime> at)
{
    VoiceCommand c;
    c.kind = Case::MoveTask;
    c.text = std::move(words);
    c.start = std::move(toDay);
    c.at = at;
    return c;
}

VoiceCommand VoiceCommand::remindBeforeMeeting(QStringList people, qint64 minutes)
{
    VoiceCommand c;
    c.kind = Case::RemindBeforeMeeting;
    c.people = std::move(people);
    c.minutes = minutes;
    return c;
}

VoiceCommand VoiceCommand::task(QString title, std::optional<QDateTime> due)
{
    VoiceCommand c;
    c.kind = Case::Task;
    c.title = std::move(title);
    c.day = std::move(due);
    return c;
}

VoiceCommand VoiceCommand::delegate(QString person, QString what)
{
    VoiceCommand c;
    c.kind = Case::Delegate;
    c.person = std::move(person);
    c.what = std::move(what);
    return c;
}

VoiceCommand VoiceCommand::agenda(QDateTime from, QDateTime to, bool meetingsOnly)
{
    VoiceCommand c;
    c.kind = Case::Agenda;
    c.from = std::move(from);
    c.to = std::move(to);
    c.meetingsOnly = meetingsOnly;
    return c;
}

VoiceCommand VoiceCommand::projectCard(QString project, QString title)
{
    VoiceCommand c;
    c.kind = Case::ProjectCard;
    c.project = std::move(project);
    c.title = std::move(title);
    return c;
}

VoiceCommand VoiceCommand::withText(Case kind, QString text)
{
    VoiceCommand c;
    c.kind = kind;
    c.text = std::move(text);
    return c;
}

VoiceCommand VoiceCommand::bare(Case kind)
{
    VoiceCommand c;
    c.kind = kind;
    return c;
}

QString VoiceCommand::caseName(Case kind) { return QLatin1String(caseNames[size_t(kind)]); }

std::optional<VoiceCommand::Case> VoiceCommand::caseNamed(const QString &name)
{
    for (size_t i = 0; i < caseNames.size(); ++i) {
        if (name == QLatin1String(caseNames[i]))
            return Case(i);
    }
    return std::nullopt;
}

bool VoiceCommand::hasText() const
{
    switch (kind) {
    case Case::Reminder: case Case::Computer: case Case::Ask: case Case::Chat: case Case::CancelReminder:
    case Case::DeleteTask: case Case::Complete: case Case::List: case Case::Open:
        return true;
    default:
        return false;
    }
}

QJsonObject VoiceCommand::toJson() const
{
    QJsonObject payload;
    switch (kind) {
    case Case::Meeting:
        payload = {{"title", title}, {"people", toArray(people)}, {"start", isoDate(start)}, {"minutes", minutes}};
        if (remindBefore)
            payload.insert("remindBefore", *remindBefore);
        break;
    case Case::CancelMeeting:
        payload = {{"people", toArray(people)}};
        if (day)
            payload.insert("day", isoDate(*day));
        break;
    case Case::RemindBeforeMeeting:
        payload = {{"people", toArray(people)}, {"minutes", minutes}};
        break;
    case Case::MoveMeeting:
        payload = {{"people", toArray(people)}};
        if (day)
            payload.insert("day", isoDate(*day));
        if (start.isValid())
            payload.insert("to", isoDate(start));
        if (at)
            payload.insert("at", clockText(*at));
        break;
    case Case::MoveTask:
        payload = {{"text", text}};
        if (start.isValid())
            payload.insert("to", isoDate(start));
        if (at)
            payload.insert("at", clockText(*at));
        break;
    case Case::Task:
        payload = {{"title", title}};
        if (day)
            payload.insert("due", isoDate(*day));
        break;
    case Case::Delegate:
        payload = {{"person", person}, {"what", what}};
        break;
    case Case::Agenda:
        payload = {{"from", isoDate(from)}, {"to", isoDate(to)}, {"meetingsOnly", meetingsOnly}};
        break;
    case Case::ProjectCard:
        payload = {{"project", project}, {"title", title}};
        break;
    case Case::Note: case Case::Record:
        break;
    default:
        payload = {{"text", text}};
        break;
    }
    QJsonObject out{{"case", caseName(kind)}};
    if (kind != Case::Note && kind != Case::Record)
        out.insert("payload", payload);
    return out;
}

std::optional<VoiceCommand> VoiceCommand::fromJson(const QJsonObject &object)
{
    const auto kind = caseNamed(object.value("case").toString());
    if (!kind)
        return std::nullopt;
    const QJsonObject p = object.value("payload").toObject();
    auto people = [&]() -> std::optional<QStringList> {
        const QJsonValue v = p.value("people");
        if (!v.isArray())
            return std::nullopt;
        QStringList out;
        for (const QJsonValue &item : v.toArray()) {
            if (!item.isString())
                return std::nullopt;
            out.append(item.toString());
        }
        return out;
    };
    auto text = [&](const char *key) -> std::optional<QString> {
        const QJsonValue v = p.value(QLatin1String(key));
        return v.isString() ? std::optional(v.toString()) : std::nullopt;
    };
    // Whole numbers only; the bounds of each count are limitBroken's.
    auto count = [&](const char *key) -> std::optional<qint64> {
        const QJsonValue v = p.value(QLatin1String(key));
        return v.isDouble() ? json::toInteger(v.toDouble(), -json::maxExactInteger, json::maxExactInteger) : std::nullopt;
    };
    switch (*kind) {
    case Case::Meeting: {
        const auto t = text("title");
        const auto who = people();
        const auto start = readDate(p.value("start"));
        const auto minutes = count("minutes");
        if (!t || !who || !start || !minutes)
            return std::nullopt;
        return meeting(*t, *who, *start, *minutes, p.contains("remindBefore") ? count("remindBefore") : std::nullopt);
    }
    case Case::CancelMeeting: {
        const auto who = people();
        if (!who)
            return std::nullopt;
        return cancelMeeting(*who, readDate(p.value("day")));
    }
    case Case::MoveMeeting: {
        const auto who = people();
        if (!who)
            return std::nullopt;
        std::optional<ClockTime> time;
        if (p.contains("at")) {
            time = parseClockTime(p.value("at").toString());
            if (!time)
                return std::nullopt;
        }
        return moveMeeting(*who, readDate(p.value("day")), readDate(p.value("to")).value_or(QDateTime()), time);
    }
    case Case::MoveTask: {
        const auto words = text("text");
        std::optional<ClockTime> time;
        if (p.contains("at")) {
            time = parseClockTime(p.value("at").toString());
            if (!time)
                return std::nullopt;
        }
        const QDateTime to = readDate(p.value("to")).value_or(QDateTime());
        if (!words || (!to.isValid() && !time))
            return std::nullopt;
        return moveTask(*words, to, time);
    }
    case Case::RemindBeforeMeeting: {
        const auto who = people();
        const auto minutes = count("minutes");
        if (!who || !minutes)
            return std::nullopt;
        return remindBeforeMeeting(*who, *minutes);
    }
    case Case::Task: {
        const auto t = text("title");
        if (!t)
            return std::nullopt;
        return task(*t, readDate(p.value("due")));
    }
    case Case::Delegate: {
        const auto who = text("person");
        const auto w = text("what");
        if (!who || !w)
            return std::nullopt;
        return delegate(*who, *w);
    }
    case Case::Agenda: {
        const auto f = readDate(p.value("from"));
        const auto t = readDate(p.value("to"));
        if (!f || !t)
            return std::nullopt;
        return agenda(*f, *t, p.value("meetingsOnly").toBool());
    }
    case Case::ProjectCard: {
        const auto pr = text("project");
        const auto t = text("title");
        if (!pr || !t)
            return std::nullopt;
        return projectCard(*pr, *t);
    }
    case Case::Note: case Case::Record:
        return bare(*kind);
    default: {
        const auto t = text("text");
        if (!t)
            return std::nullopt;
        return withText(*kind, *t);
    }
    }
}

std::optional<QString> VoiceCommand::limitBroken(const QDateTime &now) const
{
    constexpr qsizetype nameLimit = 300;
    constexpr qsizetype textLimit = 4000;
    auto tr = [](const char *text) { return QCoreApplication::translate("Dunmar", text); };
    const QDate today = now.toTimeZone(now.timeZone()).date();
    auto dayInRange = [&](const QDateTime &moment) {
        const QDate d = moment.toTimeZone(now.timeZone()).date();
        return d.isValid() && d >= today.addYears(-1) && d <= today.addYears(5);
    };
    if (kind == Case::Meeting && (minutes < 1 || minutes > 1440))
        return tr("Встреча может длиться от 1 минуты до 24 часов");
    if (kind == Case::RemindBeforeMeeting && (minutes < 0 || minutes > 43200))
        return tr("Напомнить можно не раньше чем за 30 дней");
    if (remindBefore && (*remindBefore < 0 || *remindBefore > 43200))
        return tr("Напомнить можно не раньше чем за 30 дней");
    if (people.size() > 20)
        return tr("Не больше 20 человек за раз");
    for (const QString &name : people) {
        if (name.size() > nameLimit)
            return tr("Слишком длинное имя");
    }
    if (title.size() > nameLimit || person.size() > nameLimit || project.size() > nameLimit)
        return tr("Слишком длинное название");
    const bool query = kind == Case::CancelReminder || kind == Case::DeleteTask || kind == Case::Complete
                       || kind == Case::Open || kind == Case::List || kind == Case::MoveTask;
    if (text.size() > (query ? nameLimit : textLimit) || what.size() > textLimit)
        return query ? tr("Слишком длинное название") : tr("Слишком длинный текст");
    if ((kind == Case::Meeting && !dayInRange(start)) || ((kind == Case::MoveMeeting || kind == Case::MoveTask) && start.isValid() && !dayInRange(start))
        || (day && !dayInRange(*day)))
        return tr("Дата должна быть не раньше чем год назад и не позже чем через пять лет");
    if (kind == Case::Agenda) {
        if (!dayInRange(from) || !dayInRange(to))
            return tr("Дата должна быть не раньше чем год назад и не позже чем через пять лет");
        if (to < from || from.daysTo(to) > 366)
            return tr("Можно спросить не больше чем про год вперёд");
    }
    return std::nullopt;
}

std::optional<VoiceCommand> VoiceCommand::classify(const QString &text, const QStringList &names, const QDateTime &now)
{
    const QString t = normalizeRussianTime(text);
    if (t.trimmed().isEmpty())
        return std::nullopt;
    if (auto english = rules::english(text, names, now))
        return english;
    return rules::russian(text, names, now);
}

namespace {

// The pieces of a phrase holding several meetings, or none.
std::optional<QList<VoiceCommand>> splitMeetings(const QString &source, const QString &dayAndTime,
                                                 const QString &dayPattern, const QString &joiners,
                                                 const char *meetingTest, const char *meetingWord,
                                                 const QStringList &names, const QDateTime &now)
{
    const auto &re = compiled(dayAndTime, true);
    if (!re.isValid())
        return std::nullopt;
    QStringList matched;
    for (auto it = re.globalMatch(source); it.hasNext();)
        matched.append(it.next().captured(0));
    if (matched.size() < 2)
        return std::nullopt;
    QString base = u' ' + source + u' ';
    for (const QString &m : matched)
        base = removeLiteral(base, m);
    base = replaceAll(base, dayPattern, s(" "));
    base = replaceAll(base, joiners, s(" "));
    base = replaceAll(base, s("\\s+"), s(" ")).trimmed();
    if (!test(base.toLower(), meetingTest))
        base = s(meetingWord) + base;
    // A paste often says the same day and time again: each phrase is read once.
    QHash<QString, std::optional<VoiceCommand>> read;
    QList<VoiceCommand> out;
    for (const QString &m : matched) {
        auto it = read.constFind(m);
        if (it == read.constEnd())
            it = read.insert(m, VoiceCommand::classify(base + u' ' + m, names, now));
        if (*it)
            out.append(**it);
    }
    return out;
}

const char *const englishDay =
    "(?:today|tomorrow|(?:the\\s+)?day after tomorrow|(?:on\\s+)?(?:next\\s+)?(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday)|(?:on\\s+)?(?:the\\s+)?\\d{1,2}(?:st|nd|rd|th)(?:\\s+of\\s+\\p{L}+)?|(?:on\\s+)?(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)\\p{L}*\\s+\\d{1,2}(?:st|nd|rd|th)?)";
const char *const englishClock = "at\\s+\\d{1,2}(?::\\d{2})?(?:\\s*(?:am|pm))?";
const char *const russianDay =
    "(?:сегодня|завтра|послезавтра|(?:в|во)\\s+(?:понедельник|вторник|среду|четверг|пятницу|субботу|воскресенье)|\\d{1,2}(?:-?го|-?е)?(?:\\s+числа|\\s+(?:января|февраля|марта|апреля|мая|июня|июля|августа|сентября|октября|ноября|декабря))?)";

} // namespace

std::optional<QList<VoiceCommand>> VoiceCommand::splitEnglishMeetings(const QString &text, const QStringList &names,
                                                                      const QDateTime &now)
{
    const QString d = normalizeEnglishTime(normalizeRussianTime(text));
    const QString e = d.toLower();
    if (!looksEnglish(e) || !test(e, "\\b(meetings?|calls?|appointments?)\\b")
        || test(e, "^(cancel|what|which|do i|are there|is there|show)") || rules::movesEnglishMeeting(e)
        || rules::addressesEnglishComputer(e))
        return std::nullopt;
    const QString day = s(englishDay), clock = s(englishClock);
    const QString pattern = day + s("\\s+") + clock + u'|' + clock + s("\\s+") + day;
    auto out = splitMeetings(d, pattern, s("(?i)\\s") + day + s("(?=\\s)"), s("(?i)\\s(and|both|all|each|on)(?=\\s)"),
                             "\\b(meeting|call|appointment)", "meeting ", names, now);
    if (!out || out->isEmpty())
        return std::nullopt;
    return out;
}

QList<VoiceCommand> VoiceCommand::parse(const QString &text, const QStringList &names, const QDateTime &now)
{
    if (auto english = splitEnglishMeetings(text, names, now))
        return *english;
    const QString t = normalizeRussianTime(text);
    const QString w = t.toLower();
    if (test(w, "встреч|созвон") && !test(w, "^(отмен|какие|что|есть ли)") && !rules::movesRussianMeeting(w)
        && !rules::addressesRussianComputer(w)) {
        const QString pattern = s(russianDay) + s("\\s+(?:в|к)\\s+\\d{1,2}(?::\\d{2})?(?:\\s+(?:утра|дня|вечера))?");
        if (auto out = splitMeetings(t, pattern, s("(?i)\\s(на\\s+)?") + s(russianDay) + s("(?=\\s)"),
                                     s("(?i)\\s(и|все|обе|оба|на)(?=\\s)"), "встреч|созвон", "встреча ", names, now))
            return *out;
    }
    if (auto one = classify(text, names, now))
        return {*one};
    return {};
}

} // namespace dunmar
