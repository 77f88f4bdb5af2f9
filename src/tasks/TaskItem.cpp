#include "tasks/TaskItem.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"

namespace dunmar {

namespace {

using L = QLatin1StringView;

// Strict readers: a present key of another type fails the whole record.
// The first failure is kept as the reason ("<key>: <what>").
struct Reader {
    const QJsonObject &o;
    bool ok = true;
    QString why;

    void fail(L key, const char *what)
    {
        if (ok)
            why = QString(key) + QStringLiteral(": ") + QString::fromUtf8(what);
        ok = false;
    }
    QJsonValue required(L key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            fail(key, "нет");
        return v;
    }
    QString string(L key)
    {
        const QJsonValue v = required(key);
        if (!v.isString())
            fail(key, "не текст");
        return v.toString();
    }
    bool boolean(L key)
    {
        const QJsonValue v = required(key);
        if (!v.isBool())
            fail(key, "не да/нет");
        return v.toBool();
    }
    double number(L key)
    {
        const QJsonValue v = required(key);
        if (!v.isDouble())
            fail(key, "не число");
        return v.toDouble();
    }
    qint64 integer(L key)
    {
        const auto n = json::toInteger(number(key), -json::maxExactInteger, json::maxExactInteger);
        if (!n)
            fail(key, "не целое");
        return n.value_or(0);
    }
    QDateTime date(L key)
    {
        const QDateTime d = json::toDate(number(key));
        if (!d.isValid())
            fail(key, "не дата");
        return d;
    }
    QUuid uuid(L key)
    {
        const QUuid id = json::toUuid(string(key));
        if (id.isNull())
            fail(key, "не UUID");
        return id;
    }
    bool absent(L key) const
    {
        const QJsonValue v = o.value(key);
        return v.isUndefined() || v.isNull();
    }
    std::optional<QString> optString(L key)
    {
        if (absent(key))
            return std::nullopt;
        return string(key);
    }
    std::optional<bool> optBool(L key)
    {
        if (absent(key))
            return std::nullopt;
        return boolean(key);
    }
    std::optional<QDateTime> optDate(L key)
    {
        if (absent(key))
            return std::nullopt;
        return date(key);
    }
    std::optional<QUuid> optUuid(L key)
    {
        if (absent(key))
            return std::nullopt;
        return uuid(key);
    }
};

QDateTime localNow()
{
    return Clock::instance().localNow();
}

int gregorianWeekday(const QDate &d)
{
    return d.dayOfWeek() % 7 + 1; // Qt: Monday 1 … Sunday 7
}

} // namespace

QString TaskItem::sourceName(Source source)
{
    switch (source) {
    case Source::Voice: return QStringLiteral("voice");
    case Source::Notification: return QStringLiteral("notification");
    case Source::Manual: return QStringLiteral("manual");
    case Source::Reminder: return QStringLiteral("reminder");
    case Source::Delegated: return QStringLiteral("delegated");
    }
    return {};
}

std::optional<TaskItem::Source> TaskItem::sourceFromName(const QString &name)
{
    for (Source s : {Source::Voice, Source::Notification, Source::Manual, Source::Reminder, Source::Delegated}) {
        if (sourceName(s) == name)
            return s;
    }
    return std::nullopt;
}

QStringList vagueDueLabels()
{
    return {QStringLiteral("На неделе"), QStringLiteral("Без срока"), QStringLiteral("This week"),
            QStringLiteral("No due date"), uiText("На неделе"), uiText("Без срока"), QString()};
}

std::optional<QDateTime> TaskItem::resolvedDueDate() const
{
    if (dueDate)
        return dueDate;
    if (vagueDueLabels().contains(due))
        return std::nullopt;
    return dateFromDueLabel(due);
}

std::optional<QDateTime> TaskItem::dateFromDueLabel(const QString &label)
{
    const QString l = label.toLower();
    const QDateTime now = localNow();
    if (l == QStringLiteral("сегодня") || l == QLatin1String("today"))
        return now;
    if (l == QStringLiteral("завтра") || l == QLatin1String("tomorrow"))
        return now.addDays(1);
    if (l == QStringLiteral("послезавтра") || l == QLatin1String("day after tomorrow"))
        return now.addDays(2);
    if (l == QStringLiteral("на неделе") || l == QLatin1String("this week"))
        return now.addDays(5);

    static const QList<std::pair<QString, int>> russian = {
        {QStringLiteral("пн"), 2}, {QStringLiteral("вт"), 3}, {QStringLiteral("ср"), 4}, {QStringLiteral("чт"), 5},
        {QStringLiteral("пт"), 6}, {QStringLiteral("сб"), 7}, {QStringLiteral("вс"), 1}};
    static const QList<std::pair<QStringList, int>> english = {
        {{"mo", "mon", "monday"}, 2},    {{"tu", "tue", "tuesday"}, 3}, {{"we", "wed", "wednesday"}, 4},
        {{"th", "thu", "thursday"}, 5},  {{"fr", "fri", "friday"}, 6},  {{"sa", "sat", "saturday"}, 7},
        {{"su", "sun", "sunday"}, 1}};
    int weekday = 0;
    const QString head = l.left(2);
    for (const auto &[abbr, n] : russian) {
        if (head == abbr) {
            weekday = n;
            break;
        }
    }
    if (!weekday) {
        for (const auto &[names, n] : english) {
            if (names.contains(l)) {
                weekday = n;
                break;
            }
        }
    }
    if (!weekday)
        return std::nullopt;
    const QDate today = now.date();
    for (int d = 1; d <= 7; ++d) {
        const QDate day = today.addDays(d);
        if (gregorianWeekday(day) == weekday)
            return day.startOfDay(Clock::instance().timeZone());
    }
    return std::nullopt;
}

QJsonObject TaskItem::toJson() const
{
    QJsonObject o{{"id", json::fromUuid(id)},
                  {"title", title},
                  {"source", sourceName(source)},
                  {"sourceLabel", sourceLabel},
                  {"due", due},
                  {"priority", int(priority)},
                  {"done", done},
                  {"createdAt", json::fromDate(createdAt)},
                  {"isFresh", isFresh},
                  {"dueSuggested", dueSuggested}};
    json::putOptional(o, L("doneAt"), doneAt);
    if (pinned)
        o.insert(L("pinned"), *pinned);
    json::putOptional(o, L("reminderID"), reminderID);
    json::putOptional(o, L("note"), note);
    json::putOptional(o, L("dueDate"), dueDate);
    json::putOptional(o, L("remindAt"), remindAt);
    if (repeatRule)
        o.insert(L("repeatRule"), repeatRule->toJson());
    json::putOptional(o, L("shareCode"), shareCode);
    json::putOptional(o, L("meetingID"), meetingID);
    json::putOptional(o, L("planTaskID"), planTaskID);
    json::putOptional(o, L("shareState"), shareState);
    return o;
}

std::optional<TaskItem> TaskItem::fromJson(const QJsonObject &o, QString *why)
{
    Reader r{o};
    TaskItem t(r.uuid(L("id"))); // read first: no fresh id is drawn for it
    t.title = r.string(L("title"));
    const auto source = sourceFromName(r.string(L("source")));
    t.sourceLabel = r.string(L("sourceLabel"));
    t.due = r.string(L("due"));
    const qint64 priority = r.integer(L("priority"));
    t.done = r.boolean(L("done"));
    t.createdAt = r.date(L("createdAt"));
    t.isFresh = r.boolean(L("isFresh"));
    t.dueSuggested = r.boolean(L("dueSuggested"));
    t.doneAt = r.optDate(L("doneAt"));
    t.pinned = r.optBool(L("pinned"));
    t.reminderID = r.optString(L("reminderID"));
    t.note = r.optString(L("note"));
    t.dueDate = r.optDate(L("dueDate"));
    t.remindAt = r.optDate(L("remindAt"));
    if (!r.absent(L("repeatRule"))) {
        const QJsonValue v = o.value(L("repeatRule"));
        t.repeatRule = v.isObject() ? RepeatRule::fromJson(v.toObject()) : std::nullopt;
        if (!t.repeatRule) {
            if (why)
                *why = QStringLiteral("repeatRule: не читается");
            return std::nullopt;
        }
    }
    t.shareCode = r.optString(L("shareCode"));
    t.meetingID = r.optUuid(L("meetingID"));
    t.planTaskID = r.optUuid(L("planTaskID"));
    t.shareState = r.optString(L("shareState"));
    if (r.ok && !source)
        r.fail(L("source"), "неизвестный источник");
    if (r.ok && (priority < 1 || priority > 3))
        r.fail(L("priority"), "не 1…3");
    if (!r.ok) {
        if (why)
            *why = r.why;
        return std::nullopt;
    }
    t.source = *source;
    t.priority = Priority(priority);
    return t;
}

QJsonObject VoiceNote::toJson() const
{
    return {{"id", json::fromUuid(id)},       {"title", title},         {"createdAt", json::fromDate(createdAt)},
            {"duration", duration},           {"rawText", rawText},     {"cleanText", cleanText},
            {"taskCount", taskCount}};
}

std::optional<VoiceNote> VoiceNote::fromJson(const QJsonObject &o, QString *why)
{
    Reader r{o};
    VoiceNote n;
    n.id = r.uuid(L("id"));
    n.title = r.string(L("title"));
    n.createdAt = r.date(L("createdAt"));
    n.duration = r.number(L("duration"));
    n.rawText = r.string(L("rawText"));
    n.cleanText = r.string(L("cleanText"));
    n.taskCount = r.integer(L("taskCount"));
    if (!r.ok) {
        if (why)
            *why = r.why;
        return std::nullopt;
    }
    return n;
}

std::optional<QList<TaskItem>> tasksFromJson(const QJsonArray &array)
{
    QList<TaskItem> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            return std::nullopt;
        auto t = TaskItem::fromJson(v.toObject());
        if (!t)
            return std::nullopt;
        out << std::move(*t);
    }
    return out;
}

std::optional<QList<VoiceNote>> notesFromJson(const QJsonArray &array)
{
    QList<VoiceNote> out;
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            return std::nullopt;
        auto n = VoiceNote::fromJson(v.toObject());
        if (!n)
            return std::nullopt;
        out << std::move(*n);
    }
    return out;
}

QJsonArray toJson(const QList<TaskItem> &tasks)
{
    QJsonArray a;
    for (const TaskItem &t : tasks)
        a.append(t.toJson());
    return a;
}

QJsonArray toJson(const QList<VoiceNote> &notes)
{
    QJsonArray a;
    for (const VoiceNote &n : notes)
        a.append(n.toJson());
    return a;
}

} // namespace dunmar
