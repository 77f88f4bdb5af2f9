#include "team/Delegation.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"

#include <QStringList>

#include <cmath>

namespace dunmar {

namespace {

// Dates beyond about ±3000 years are not dates of an assignment.
constexpr double maxDateSeconds = 1e11;

bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// Each key is looked up once; the value readers check what was found.
struct Reader {
    const QJsonObject &o;
    QString failure;

    bool fail(QLatin1StringView key, const char *what)
    {
        if (failure.isEmpty())
            failure = QStringLiteral("«%1»: %2").arg(key, QLatin1String(what));
        return false;
    }
    bool text(QLatin1StringView key, const QJsonValue &v, QString &out)
    {
        if (!v.isString())
            return fail(key, absent(v) ? "нет" : "не текст");
        out = v.toString();
        return true;
    }
    bool flag(QLatin1StringView key, const QJsonValue &v, bool &out)
    {
        if (!v.isBool())
            return fail(key, absent(v) ? "нет" : "не да/нет");
        out = v.toBool();
        return true;
    }
    bool date(QLatin1StringView key, const QJsonValue &v, QDateTime &out)
    {
        if (!v.isDouble())
            return fail(key, absent(v) ? "нет" : "не дата");
        const double s = v.toDouble();
        if (!std::isfinite(s) || std::fabs(s) > maxDateSeconds)
            return fail(key, "не дата");
        out = json::toDate(s);
        return true;
    }
    bool id(QLatin1StringView key, const QJsonValue &v, QUuid &out)
    {
        QString t;
        if (!text(key, v, t))
            return false;
        out = json::toUuid(t);
        return !out.isNull() || fail(key, "не UUID");
    }
    template <class T, class Read>
    bool required(QLatin1StringView key, T &out, Read read)
    {
        return (this->*read)(key, o.value(key), out);
    }
    template <class T, class Read>
    bool optional(QLatin1StringView key, std::optional<T> &out, Read read)
    {
        const QJsonValue v = o.value(key);
        if (absent(v))
            return true;
        T value{};
        if (!(this->*read)(key, v, value))
            return false;
        out = std::move(value);
        return true;
    }
};

} // namespace

Delegation Delegation::make(const QString &title, const QString &person)
{
    Delegation d;
    d.id = QUuid::createUuid();
    d.title = title;
    d.person = person;
    d.createdAt = Clock::instance().now();
    return d;
}

QString Delegation::shareText() const
{
    return shareText(appLanguageIsEnglish());
}

QString Delegation::shareText(bool english) const
{
    QStringList lines;
    lines << uiText("%1, поручение: %2.").arg(person, title);
    if (due)
        lines << uiText("Срок: %1.").arg(ruDateFormatter(QStringLiteral("EEEE, d MMMM"), english).format(*due));
    if (note && !note->isEmpty())
        lines << *note;
    if (shareURL)
        lines << QLatin1Char('\n') + uiText("Добавить к себе в задачи: %1").arg(*shareURL);
    return lines.join(QLatin1Char('\n'));
}

bool Delegation::isOverdue() const
{
    const Clock &clock = Clock::instance();
    return isOverdue(clock.localNow().date(), clock.timeZone());
}

bool Delegation::isOverdue(const QDate &today, const QTimeZone &zone) const
{
    if (done || !due)
        return false;
    return due->toTimeZone(zone).date() < today;
}

QJsonObject Delegation::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("id"), json::fromUuid(id));
    o.insert(QLatin1StringView("title"), title);
    o.insert(QLatin1StringView("person"), person);
    json::putOptional(o, QLatin1StringView("phone"), phone);
    json::putOptional(o, QLatin1StringView("assignee"), assignee);
    json::putOptional(o, QLatin1StringView("due"), due);
    json::putOptional(o, QLatin1StringView("note"), note);
    o.insert(QLatin1StringView("createdAt"), json::fromDate(createdAt));
    json::putOptional(o, QLatin1StringView("sentAt"), sentAt);
    o.insert(QLatin1StringView("done"), done);
    json::putOptional(o, QLatin1StringView("doneAt"), doneAt);
    if (pinned)
        o.insert(QLatin1StringView("pinned"), *pinned);
    json::putOptional(o, QLatin1StringView("checkReminderID"), checkReminderID);
    json::putOptional(o, QLatin1StringView("meetingID"), meetingID);
    json::putOptional(o, QLatin1StringView("planTaskID"), planTaskID);
    json::putOptional(o, QLatin1StringView("shareCode"), shareCode);
    json::putOptional(o, QLatin1StringView("shareURL"), shareURL);
    if (shareUploaded)
        o.insert(QLatin1StringView("shareUploaded"), *shareUploaded);
    if (shareFailed)
        o.insert(QLatin1StringView("shareFailed"), *shareFailed);
    json::putOptional(o, QLatin1StringView("state"), state);
    return o;
}

std::optional<Delegation> Delegation::fromJson(const QJsonObject &o, QString *why)
{
    Reader r{o, {}};
    Delegation d;
    const bool ok = r.required(QLatin1StringView("id"), d.id, &Reader::id)
        && r.required(QLatin1StringView("title"), d.title, &Reader::text)
        && r.required(QLatin1StringView("person"), d.person, &Reader::text)
        && r.optional(QLatin1StringView("phone"), d.phone, &Reader::text)
        && r.optional(QLatin1StringView("assignee"), d.assignee, &Reader::text)
        && r.optional(QLatin1StringView("due"), d.due, &Reader::date)
        && r.optional(QLatin1StringView("note"), d.note, &Reader::text)
        && r.required(QLatin1StringView("createdAt"), d.createdAt, &Reader::date)
        && r.optional(QLatin1StringView("sentAt"), d.sentAt, &Reader::date)
        && r.required(QLatin1StringView("done"), d.done, &Reader::flag)
        && r.optional(QLatin1StringView("doneAt"), d.doneAt, &Reader::date)
        && r.optional(QLatin1StringView("pinned"), d.pinned, &Reader::flag)
        && r.optional(QLatin1StringView("checkReminderID"), d.checkReminderID, &Reader::text)
        && r.optional(QLatin1StringView("meetingID"), d.meetingID, &Reader::id)
        && r.optional(QLatin1StringView("planTaskID"), d.planTaskID, &Reader::id)
        && r.optional(QLatin1StringView("shareCode"), d.shareCode, &Reader::text)
        && r.optional(QLatin1StringView("shareURL"), d.shareURL, &Reader::text)
        && r.optional(QLatin1StringView("shareUploaded"), d.shareUploaded, &Reader::flag)
        && r.optional(QLatin1StringView("shareFailed"), d.shareFailed, &Reader::flag)
        && r.optional(QLatin1StringView("state"), d.state, &Reader::text);
    if (!ok) {
        if (why)
            *why = r.failure;
        return std::nullopt;
    }
    return d;
}

} // namespace dunmar
