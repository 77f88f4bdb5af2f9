#include "people/Person.h"

#include "platform/Clock.h"
#include "platform/JsonCoding.h"

#include <cmath>

namespace dunmar {

namespace {

// Dates outside these bounds (about ±3000 years) are not dates of a dossier.
constexpr double maxDateSeconds = 1e11;

bool readString(const QJsonObject &o, QLatin1StringView key, QString &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readDate(const QJsonValue &v, QDateTime &out)
{
    if (!v.isDouble())
        return false;
    const double s = v.toDouble();
    if (!std::isfinite(s) || std::fabs(s) > maxDateSeconds)
        return false;
    out = json::toDate(s);
    return true;
}

bool readId(const QJsonValue &v, QUuid &out)
{
    if (!v.isString())
        return false;
    out = json::toUuid(v.toString());
    return !out.isNull();
}

bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// Optional keys: absent or null give none, a wrong type fails the record.
bool readOptString(const QJsonObject &o, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readOptDate(const QJsonObject &o, QLatin1StringView key, std::optional<QDateTime> &out)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return true;
    QDateTime d;
    if (!readDate(v, d))
        return false;
    out = d;
    return true;
}

std::optional<Person::Note> noteFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Person::Note n;
    if (!readId(o.value(QLatin1StringView("id")), n.id) || !readDate(o.value(QLatin1StringView("date")), n.date)
        || !readString(o, QLatin1StringView("text"), n.text))
        return std::nullopt;
    return n;
}

std::optional<Person::AttachedContact> contactFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Person::AttachedContact c;
    if (!readString(o, QLatin1StringView("name"), c.name) || !readOptString(o, QLatin1StringView("phone"), c.phone)
        || !readOptString(o, QLatin1StringView("email"), c.email))
        return std::nullopt;
    return c;
}

} // namespace

QString Person::subtitle() const
{
    QStringList parts;
    if (!role.isEmpty())
        parts << role;
    if (!company.isEmpty())
        parts << company;
    return parts.join(QStringLiteral(" · "));
}

QString Person::initials() const
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString out;
    for (int i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        const QString &w = words[i];
        // The first character as the user sees it: a surrogate pair stays whole.
        const int len = w.size() > 1 && w[0].isHighSurrogate() ? 2 : 1;
        out += w.left(len).toUpper();
    }
    return out;
}

bool Person::isFollowUpDue() const
{
    return isFollowUpDue(startOfTomorrow());
}

// Due means the follow-up's day has begun: it lies before the start of tomorrow.
QDateTime Person::startOfTomorrow()
{
    const Clock &clock = Clock::instance();
    return clock.localNow().date().addDays(1).startOfDay(clock.timeZone());
}

QJsonObject Person::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("id"), json::fromUuid(id));
    o.insert(QLatin1StringView("name"), name);
    o.insert(QLatin1StringView("company"), company);
    o.insert(QLatin1StringView("role"), role);
    json::putOptional(o, QLatin1StringView("phone"), phone);
    o.insert(QLatin1StringView("email"), email);
    o.insert(QLatin1StringView("metWhere"), metWhere);
    json::putOptional(o, QLatin1StringView("metAt"), metAt);
    QJsonArray ns;
    for (const Note &n : notes)
        ns.append(QJsonObject{{QStringLiteral("id"), json::fromUuid(n.id)},
                              {QStringLiteral("date"), json::fromDate(n.date)},
                              {QStringLiteral("text"), n.text}});
    o.insert(QLatin1StringView("notes"), ns);
    json::putOptional(o, QLatin1StringView("followUp"), followUp);
    json::putOptional(o, QLatin1StringView("followUpReminderID"), followUpReminderID);
    o.insert(QLatin1StringView("createdAt"), json::fromDate(createdAt));
    if (pinned)
        o.insert(QLatin1StringView("pinned"), *pinned);
    json::putOptional(o, QLatin1StringView("account"), account);
    json::putOptional(o, QLatin1StringView("nick"), nick);
    if (contact) {
        QJsonObject c{{QStringLiteral("name"), contact->name}};
        json::putOptional(c, QLatin1StringView("phone"), contact->phone);
        json::putOptional(c, QLatin1StringView("email"), contact->email);
        o.insert(QLatin1StringView("contact"), c);
    }
    return o;
}

std::optional<Person> Person::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Person p;
    if (!readId(o.value(QLatin1StringView("id")), p.id) || !readString(o, QLatin1StringView("name"), p.name)
        || !readString(o, QLatin1StringView("company"), p.company) || !readString(o, QLatin1StringView("role"), p.role)
        || !readOptString(o, QLatin1StringView("phone"), p.phone) || !readString(o, QLatin1StringView("email"), p.email)
        || !readString(o, QLatin1StringView("metWhere"), p.metWhere) || !readOptDate(o, QLatin1StringView("metAt"), p.metAt)
        || !readOptDate(o, QLatin1StringView("followUp"), p.followUp)
        || !readOptString(o, QLatin1StringView("followUpReminderID"), p.followUpReminderID)
        || !readDate(o.value(QLatin1StringView("createdAt")), p.createdAt)
        || !readOptString(o, QLatin1StringView("account"), p.account) || !readOptString(o, QLatin1StringView("nick"), p.nick))
        return std::nullopt;

    const QJsonValue notes = o.value(QLatin1StringView("notes"));
    if (!notes.isArray())
        return std::nullopt;
    for (const QJsonValue &n : notes.toArray()) {
        auto note = noteFromJson(n);
        if (!note)
            return std::nullopt;
        p.notes << *note;
    }

    const QJsonValue pinned = o.value(QLatin1StringView("pinned"));
    if (!absent(pinned)) {
        if (!pinned.isBool())
            return std::nullopt;
        p.pinned = pinned.toBool();
    }

    const QJsonValue contact = o.value(QLatin1StringView("contact"));
    if (!absent(contact)) {
        p.contact = contactFromJson(contact);
        if (!p.contact)
            return std::nullopt;
    }
    return p;
}

QJsonArray peopleToJson(const QList<Person> &people)
{
    QJsonArray a;
    for (const Person &p : people)
        a.append(p.toJson());
    return a;
}

PeopleDecoded peopleFromJson(const QJsonValue &value)
{
    PeopleDecoded out;
    if (!value.isArray())
        return out;
    out.isArray = true;
    const QJsonArray a = value.toArray();
    out.people.reserve(a.size());
    for (const QJsonValue &v : a) {
        if (auto p = Person::fromJson(v))
            out.people << std::move(*p);
        else
            ++out.rejected;
    }
    return out;
}

} // namespace dunmar
