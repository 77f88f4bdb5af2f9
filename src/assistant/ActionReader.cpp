#include "assistant/ActionReader.h"

#include "assistant/PhraseTools.h"
#include "platform/JsonCoding.h"
#include "platform/WallTime.h"
#include "reminders/SpokenWeekday.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace dunmar {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Control and format characters dropped; line breaks kept where asked.
QString cleaned(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format) {
            if (!(keepLineBreaks && c == u'\n'))
                continue;
        }
        out += c;
    }
    return out;
}

bool keepsLineBreaks(const QString &key)
{
    return key == s("answer") || key == s("question") || key == s("text");
}

QString readText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return {};
    return phrase::trimSpaces(cleaned(v.toString(), keepsLineBreaks(key)));
}

std::optional<qint64> readNumber(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (!v.isDouble())
        return std::nullopt;
    // Truncated; past ±9e18 it stays at the edge, so the bounds refuse it.
    const double d = std::trunc(v.toDouble());
    constexpr qint64 edge = 9000000000000000000;
    if (const auto n = json::toInteger(d, -edge, edge))
        return *n;
    return d < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

std::optional<QDate> readDay(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString();
    if (text.size() != 10)
        return std::nullopt;
    const QDate d = QDate::fromString(text, s("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QStringList readPeople(const QJsonObject &o)
{
    const QJsonValue v = o.value(s("people"));
    if (!v.isArray())
        return {};
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isString())
            return {};
        const QString name = cleaned(item.toString(), false);
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

// The day a task, reminder or meeting is for: the model's "date" checked
// against a weekday the request names, else the weekday named.
std::optional<QDate> resolveDay(std::optional<QDate> date, std::optional<VoiceCommand::ClockTime> time,
                                const QString &request, const QDateTime &now)
{
    const std::optional<QTime> at = time ? std::optional(QTime(time->hour, time->minute)) : std::nullopt;
    if (date)
        return SpokenWeekday::resolve(*date, at, request, now);
    const auto mentions = SpokenWeekday::mentions(u' ' + request + u' ');
    if (mentions.isEmpty())
        return std::nullopt;
    const auto &first = mentions.first();
    const QDate today = now.date();
    if (first.nextWeek) {
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return monday.addDays(((first.weekday + 5) % 7) + 7);
    }
    int d = (first.weekday - SpokenWeekday::weekdayOf(today) + 7) % 7;
    if (d == 0) {
        if (!at) {
            d = 7;
        } else {
            const QDateTime then = wallTime(today, *at, now.timeZone());
            if (!then.isValid() || then <= now)
                d = 7;
        }
    }
    return today.addDays(d);
}

QString tr(const char *text) { return QCoreApplication::translate("Dunmar", text); }

// Whether the action writes a date or a time that cannot be read: such an
// action is not carried out (no day or hour is guessed for it).
bool unreadableWhen(const QJsonObject &o)
{
    const auto written = [&](const char *key) {
        const QJsonValue v = o.value(s(key));
        return !v.isUndefined() && !v.isNull() && !(v.isString() && v.toString().trimmed().isEmpty());
    };
    for (const char *key : {"date", "from", "to"}) {
        if (written(key) && !readDay(o, s(key)))
            return true;
    }
    return written("time") && !VoiceCommand::parseClockTime(readText(o, s("time")));
}

// The first bound a raw action breaks, if any.
std::optional<QString> rawBoundBroken(const QJsonObject &o, const QDateTime &now)
{
    using namespace modelLimits;
    if (const auto m = readNumber(o, s("minutes")); m && (*m < minMinutes || *m > maxMinutes))
        return s("minutes");
    if (const auto m = readNumber(o, s("remind_before")); m && (*m < 0 || *m > maxRemindBefore))
        return s("remind_before");
    const QDate today = now.date();
    for (const char *key : {"date", "from", "to"}) {
        if (const auto d = readDay(o, s(key)); d && (*d < today.addYears(-1) || *d > today.addYears(5)))
            return s(key);
    }
    const auto from = readDay(o, s("from"));
    const auto to = readDay(o, s("to"));
    if (from && to && (*to < *from || from->daysTo(*to) + 1 > maxAgendaDays))
        return s("to");
    for (const char *key : {"title", "person", "query", "project", "screen", "only", "time"}) {
        if (readText(o, s(key)).size() > nameChars)
            return s(key);
    }
    for (const char *key : {"what", "text", "question", "answer"}) {
        if (readText(o, s(key)).size() > textChars)
            return s(key);
    }
    const QStringList people = readPeople(o);
    if (people.size() > maxPeople)
        return s("people");
    for (const QString &name : people) {
        if (name.size() > nameChars)
            return s("people");
    }
    return std::nullopt;
}

} // namespace

std::optional<VoiceCommand> parseAction(const QJsonObject &o, const QString &request, const QDateTime &now,
                                        bool meetingIntent)
{
    using C = VoiceCommand::Case;
    const QJsonValue nameValue = o.value(s("action"));
    if (!nameValue.isString())
        return std::nullopt;
    const QString name = nameValue.toString();
    if (unreadableWhen(o))
        return std::nullopt;
    const QTimeZone zone = now.timeZone();
    const QString title = readText(o, s("title"));
    const auto time = VoiceCommand::parseClockTime(readText(o, s("time")));
    auto resolved = [&] { return resolveDay(readDay(o, s("date")), time, request, now); };
    auto startOf = [&](QDate d) { return d.startOfDay(zone); };

    if (name == s("meeting")) {
        if (!meetingIntent && title.isEmpty())
            return std::nullopt;
        const auto day = resolved();
        if (!meetingIntent)
            return VoiceCommand::withText(C::Reminder, VoiceCommand::describeWhen(title, day, time));
        const QDate base = day.value_or(now.date());
        QDateTime start = wallTime(base, time ? QTime(time->hour, time->minute) : QTime(10, 0), zone);
        if (!start.isValid())
            start = startOf(base);
        const QStringList people = readPeople(o);
        QString meetingTitle = title;
        if (meetingTitle.isEmpty()) {
            meetingTitle = people.isEmpty() ? tr("Встреча") : tr("Встреча: %1").arg(people.join(s(", ")));
        }
        return VoiceCommand::meeting(meetingTitle, people, start, readNumber(o, s("minutes")).value_or(60),
                                     readNumber(o, s("remind_before")));
    }
    if (name == s("cancel_meeting")) {
        const auto day = resolved();
        return VoiceCommand::cancelMeeting(readPeople(o), day ? std::optional(startOf(*day)) : std::nullopt);
    }
    if (name == s("remind_before_meeting"))
        return VoiceCommand::remindBeforeMeeting(readPeople(o), readNumber(o, s("minutes")).value_or(60));
    if (name == s("reminder")) {
        if (title.isEmpty())
            return std::nullopt;
        return VoiceCommand::withText(C::Reminder, VoiceCommand::describeWhen(title, resolved(), time));
    }
    if (name == s("task")) {
        if (title.isEmpty())
            return std::nullopt;
        const auto day = resolved();
        return VoiceCommand::task(title, day ? std::optional(startOf(*day)) : std::nullopt);
    }
    if (name == s("delegate")) {
        const QString person = readText(o, s("person"));
        const QString what = readText(o, s("what"));
        if (person.isEmpty() || what.isEmpty())
            return std::nullopt;
        return VoiceCommand::delegate(person, what);
    }
    if (name == s("note"))
        return VoiceCommand::bare(C::Note);
    if (name == s("record"))
        return VoiceCommand::bare(C::Record);
    if (name == s("agenda") || name == s("day")) {
        QDate from = readDay(o, s("from")).value_or(readDay(o, s("date")).value_or(now.date()));
        QDate to = readDay(o, s("to")).value_or(from);
        if (from == to) {
            from = SpokenWeekday::resolve(from, std::nullopt, request, now);
            to = from;
        }
        const bool only = readText(o, s("only")) == s("meetings") || VoiceCommand::asksAboutMeetingsOnly(request.toLower());
        return VoiceCommand::agenda(startOf(from), startOf(to.addDays(1)), only);
    }
    if (name == s("ask")) {
        const QString question = readText(o, s("question"));
        return VoiceCommand::withText(C::Ask, question.isEmpty() ? request : question);
    }
    if (name == s("list")) {
        const QString what = readText(o, s("what"));
        return VoiceCommand::withText(C::List, what.isEmpty() ? s("tasks") : what);
    }
    if (name == s("project_card")) {
        const QString project = readText(o, s("project"));
        if (project.isEmpty() || title.isEmpty())
            return std::nullopt;
        return VoiceCommand::projectCard(project, title);
    }
    struct TextAction { const char *name; const char *key; C kind; };
    static const TextAction textActions[] = {
        {"computer", "text", C::Computer},       {"chat", "answer", C::Chat},
        {"cancel_reminder", "query", C::CancelReminder}, {"complete", "query", C::Complete},
        {"delete_task", "query", C::DeleteTask}, {"open", "screen", C::Open},
    };
    for (const TextAction &a : textActions) {
        if (name == QLatin1String(a.name)) {
            const QString text = readText(o, s(a.key));
            if (text.isEmpty())
                return std::nullopt;
            return VoiceCommand::withText(a.kind, text);
        }
    }
    return std::nullopt;
}

ModelActions readModelAnswer(const QString &answer, bool cut, const QString &request, const QDateTime &now,
                             bool meetingIntent)
{
    ModelActions out;
    if (cut) {
        out.refused = s("ответ модели обрезан");
        return out;
    }
    if (answer.toUtf8().size() > modelLimits::answerBytes) {
        out.refused = s("ответ модели длиннее 64 КиБ");
        return out;
    }
    const qsizetype open = answer.indexOf(u'{');
    const qsizetype close = answer.lastIndexOf(u'}');
    if (open < 0 || close < open)
        return out;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.mid(open, close - open + 1).toUtf8());
    if (!doc.isObject())
        return out;
    const QJsonObject top = doc.object();
    QList<QJsonObject> actions;
    const QJsonValue list = top.value(s("actions"));
    bool allObjects = list.isArray();
    for (const QJsonValue &v : list.toArray())
        allObjects = allObjects && v.isObject();
    if (allObjects) {
        for (const QJsonValue &v : list.toArray())
            actions.append(v.toObject());
    } else if (top.contains(s("action"))) {
        actions.append(top);
    }
    if (actions.size() > modelLimits::maxActions)
        actions.resize(modelLimits::maxActions);
    for (const QJsonObject &action : actions) {
        if (const auto broken = rawBoundBroken(action, now)) {
            out.commands.clear();
            out.refused = s("значение вне границ: ") + *broken;
            return out;
        }
        auto command = parseAction(action, request, now, meetingIntent);
        if (!command)
            continue;
        if (const auto broken = command->limitBroken(now)) {
            out.commands.clear();
            out.refused = s("значение вне границ: ") + *broken;
            return out;
        }
        out.commands.append(*command);
    }
    return out;
}

} // namespace dunmar
