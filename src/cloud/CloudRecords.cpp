#include "cloud/CloudRecords.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonNumber.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <set>

namespace dunmar::cloud {

namespace {

std::optional<QString> textAt(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

QString textOr(const QJsonObject &o, QLatin1StringView key, const QString &fallback = {})
{
    return textAt(o, key).value_or(fallback);
}

std::optional<bool> flag(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

// Whole numbers the back end gives: at most 9.2e18 in magnitude.
constexpr qint64 wholeLimit = 9200000000000000000;

// A JSON number with a whole value that fits a 64-bit integer.
std::optional<qint64> integer(const QJsonValue &v)
{
    return v.isDouble() ? json::toInteger(v.toDouble(), -wholeLimit, wholeLimit) : std::nullopt;
}

std::optional<double> real(const QJsonValue &v)
{
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

// Any number, truncated toward zero and kept within range.
qint64 count(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    return json::toInteger(std::trunc(v.toDouble()), -wholeLimit, wholeLimit).value_or(0);
}

std::optional<QDateTime> epochMs(const QJsonValue &v)
{
    const auto ms = real(v);
    if (!ms || std::abs(*ms) > 8.64e15)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*ms)), QTimeZone::utc());
}

std::optional<QDateTime> cloudTime(const QJsonValue &v)
{
    return v.isString() ? parseTime(v.toString()) : std::nullopt;
}

std::optional<QDateTime> dueDay(const QJsonValue &v)
{
    return v.isString() ? parseDay(v.toString()) : std::nullopt;
}

} // namespace

QString formatTime(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseTime(const QString &value)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})\.(\d{1,9})(Z|[+-]\d{2}:\d{2})$)"));
    const auto m = form.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const QString millis = (m.captured(2) + QStringLiteral("00")).left(3);
    const QDateTime t = QDateTime::fromString(m.captured(1) + QLatin1Char('.') + millis + m.captured(3), Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t.toUTC();
}

std::optional<QDateTime> parseDay(const QString &value)
{
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (value.isEmpty() || !form.match(value).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return day.startOfDay(Clock::instance().timeZone());
}

QString formatDay(const QDateTime &time)
{
    return time.toTimeZone(Clock::instance().timeZone()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QList<QJsonObject>> objectList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            return std::nullopt;
        out.append(v.toObject());
    }
    return out;
}

std::optional<Hours> Hours::fromJson(const QJsonObject &o)
{
    const QJsonValue d = o.value(QLatin1StringView("d"));
    if (!d.isArray() || d.toArray().isEmpty())
        return std::nullopt;
    std::set<int> days;
    for (const QJsonValue &v : d.toArray()) {
        const auto day = integer(v);
        if (!day || *day < 1 || *day > 7)
            return std::nullopt;
        days.insert(int(*day));
    }
    const auto start = integer(o.value(QLatin1StringView("s")));
    const auto end = integer(o.value(QLatin1StringView("e")));
    if (!start || !end || *start < 0 || *start > 1439 || *end < 0 || *end > 1439)
        return std::nullopt;
    const auto zone = textAt(o, QLatin1StringView("tz"));
    if (!zone || zone->isEmpty())
        return std::nullopt;
    Hours h;
    h.days = QList<int>(days.begin(), days.end());
    h.start = int(*start);
    h.end = int(*end);
    h.timeZone = *zone;
    return h;
}

QJsonObject Hours::toJson() const
{
    QList<int> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    QJsonArray d;
    for (int day : sorted)
        d.append(day);
    return QJsonObject{{QStringLiteral("d"), d},
                       {QStringLiteral("s"), start},
                       {QStringLiteral("e"), end},
                       {QStringLiteral("tz"), timeZone}};
}

Profile Profile::fromJson(const QString &account, const QJsonObject &o)
{
    Profile p;
    p.account = account;
    p.name = textOr(o, QLatin1StringView("name"));
    p.status = textOr(o, QLatin1StringView("status"));
    p.emoji = textOr(o, QLatin1StringView("emoji"));
    p.about = textOr(o, QLatin1StringView("about"));
    p.color = textOr(o, QLatin1StringView("color"));
    p.online = flag(o, QLatin1StringView("online"));
    p.lastSeen = epochMs(o.value(QLatin1StringView("lastSeen")));
    p.hidePresence = flag(o, QLatin1StringView("hidePresence"));
    const QJsonValue away = o.value(QLatin1StringView("away"));
    if (away.isObject() && textOr(away.toObject(), QLatin1StringView("reason")) == QLatin1StringView("coffee"))
        p.awayUntil = epochMs(away.toObject().value(QLatin1StringView("until")));
    const QJsonValue schedule = o.value(QLatin1StringView("schedule"));
    if (schedule.isObject())
        p.schedule = Hours::fromJson(schedule.toObject());
    p.sticker = textOr(o, QLatin1StringView("sticker"));
    p.nick = textOr(o, QLatin1StringView("nick"));
    return p;
}

int ChatRoom::callMemberCount(const QMap<QString, QString> &names, const std::optional<Team> &team) const
{
    if (kind == QLatin1String("direct"))
        return 2;
    if (kind == QLatin1String("group"))
        return members ? int(members->size()) : 0;
    if (team && team->members)
        return int(*team->members);
    return int(names.size());
}

std::optional<Team> Team::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const auto name = textAt(o, QLatin1StringView("name"));
    if (!name)
        return std::nullopt;
    Team t;
    t.name = *name;
    t.seats = integer(o.value(QLatin1StringView("seats"))).value_or(0);
    t.owner = flag(o, QLatin1StringView("owner")).value_or(false);
    t.code = textAt(o, QLatin1StringView("code"));
    t.members = integer(o.value(QLatin1StringView("members")));
    return t;
}

std::optional<Member> Member::fromJson(const QJsonObject &o)
{
    const auto id = textAt(o, QLatin1StringView("account"));
    if (!id)
        return std::nullopt;
    return Member{*id, textOr(o, QLatin1StringView("name")), flag(o, QLatin1StringView("owner")).value_or(false),
                  flag(o, QLatin1StringView("me")).value_or(false)};
}

std::optional<BlockedPerson> BlockedPerson::fromJson(const QJsonObject &o)
{
    const auto account = textAt(o, QLatin1StringView("account"));
    if (!account)
        return std::nullopt;
    return BlockedPerson{*account, textOr(o, QLatin1StringView("name"))};
}

std::optional<Attach> Attach::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const auto kind = textAt(o, QLatin1StringView("kind"));
    const auto key = textAt(o, QLatin1StringView("key"));
    if (!kind || !key)
        return std::nullopt;
    Attach a;
    a.kind = *kind;
    a.key = *key;
    a.name = textOr(o, QLatin1StringView("name"));
    a.duration = real(o.value(QLatin1StringView("duration"))).value_or(0);
    a.size = count(o.value(QLatin1StringView("size")));
    a.width = count(o.value(QLatin1StringView("width")));
    a.height = count(o.value(QLatin1StringView("height")));
    return a;
}

QJsonObject Attach::toJson() const
{
    return QJsonObject{{QStringLiteral("kind"), kind},       {QStringLiteral("key"), key},
                       {QStringLiteral("name"), name},       {QStringLiteral("duration"), duration},
                       {QStringLiteral("size"), size},       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

ChatRoom ChatRoom::fromJson(const QJsonObject &o, const QString &id, const std::optional<QJsonObject> &last)
{
    ChatRoom r;
    r.id = id;
    r.title = textOr(o, QLatin1StringView("title"));
    r.kind = textOr(o, QLatin1StringView("kind"), QStringLiteral("team"));
    if (last) {
        r.lastText = textAt(*last, QLatin1StringView("text"));
        r.lastAt = cloudTime(last->value(QLatin1StringView("at")));
        r.lastSender = textAt(*last, QLatin1StringView("sender"));
        r.lastRef = textAt(*last, QLatin1StringView("ref"));
    }
    r.account = textAt(o, QLatin1StringView("account"));
    r.group = textAt(o, QLatin1StringView("group"));
    const QJsonValue members = o.value(QLatin1StringView("members"));
    if (members.isArray()) {
        QStringList list;
        bool allText = true;
        for (const QJsonValue &m : members.toArray()) {
            allText = allText && m.isString();
            list.append(m.toString());
        }
        if (allText)
            r.members = list;
    }
    r.owner = textAt(o, QLatin1StringView("owner"));
    return r;
}

std::optional<ChatRoom> ChatRoom::fromListEntry(const QJsonObject &entry)
{
    const auto id = textAt(entry, QLatin1StringView("room"));
    if (!id)
        return std::nullopt;
    const QJsonValue last = entry.value(QLatin1StringView("last"));
    return fromJson(entry, *id, last.isObject() ? std::optional(last.toObject()) : std::nullopt);
}

std::optional<ChatMessage> ChatMessage::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const auto id = textAt(o, QLatin1StringView("id"));
    const auto at = cloudTime(o.value(QLatin1StringView("at")));
    const auto body = textAt(o, QLatin1StringView("text"));
    if (!id || !at || !body)
        return std::nullopt;
    ChatMessage m;
    m.id = *id;
    m.at = *at;
    m.sender = textOr(o, QLatin1StringView("sender"));
    m.text = *body;
    m.ref = textOr(o, QLatin1StringView("ref"));
    m.attach = Attach::fromJson(o.value(QLatin1StringView("attach")));
    const QJsonValue reactions = o.value(QLatin1StringView("reactions"));
    if (reactions.isObject()) {
        const QJsonObject r = reactions.toObject();
        for (auto it = r.begin(); it != r.end(); ++it)
            if (it.value().isString())
                m.reactions.insert(it.key(), it.value().toString());
    }
    return m;
}

std::optional<QList<ChatMessage>> chatMessageList(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<ChatMessage> out;
    for (const QJsonValue &e : v.toArray())
        if (auto m = ChatMessage::fromJson(e))
            out.append(*m);
    return out;
}

std::optional<NickUser> NickUser::fromReply(const QJsonObject &reply, const QString &askedNick)
{
    const QJsonValue user = reply.value(QLatin1StringView("user"));
    if (!user.isObject())
        return std::nullopt;
    const QJsonObject u = user.toObject();
    const auto account = textAt(u, QLatin1StringView("account"));
    if (!account)
        return std::nullopt;
    NickUser n;
    n.account = *account;
    n.nick = textOr(u, QLatin1StringView("nick"), askedNick);
    n.name = textOr(u, QLatin1StringView("name"));
    n.emoji = textOr(u, QLatin1StringView("emoji"));
    n.sticker = textOr(u, QLatin1StringView("sticker"));
    n.color = textOr(u, QLatin1StringView("color"));
    n.contact = flag(reply, QLatin1StringView("contact")).value_or(false);
    return n;
}

std::optional<SharedTask> SharedTask::fromJson(const QJsonObject &o, const std::optional<QString> &code)
{
    const auto readCode = code ? code : textAt(o, QLatin1StringView("code"));
    const auto title = textAt(o, QLatin1StringView("title"));
    if (!readCode || !title)
        return std::nullopt;
    SharedTask t;
    t.code = *readCode;
    t.title = *title;
    t.person = textOr(o, QLatin1StringView("person"));
    t.from = textOr(o, QLatin1StringView("from"));
    t.note = textOr(o, QLatin1StringView("note"));
    t.due = dueDay(o.value(QLatin1StringView("due")));
    t.state = textOr(o, QLatin1StringView("state"), QStringLiteral("sent"));
    t.remind = flag(o, QLatin1StringView("remind")).value_or(false);
    return t;
}

std::optional<BoardTask> BoardTask::fromJson(const QJsonObject &o)
{
    const auto id = textAt(o, QLatin1StringView("code"));
    const auto title = textAt(o, QLatin1StringView("title"));
    if (!id || !title)
        return std::nullopt;
    BoardTask t;
    t.id = *id;
    t.title = *title;
    t.from = textOr(o, QLatin1StringView("from"));
    t.to = textOr(o, QLatin1StringView("to"));
    t.due = dueDay(o.value(QLatin1StringView("due")));
    t.state = textOr(o, QLatin1StringView("state"), QStringLiteral("sent"));
    return t;
}

std::optional<SupportThread> SupportThread::fromJson(const QJsonObject &o)
{
    const auto account = textAt(o, QLatin1StringView("account"));
    if (!account)
        return std::nullopt;
    SupportThread t;
    t.account = *account;
    t.name = textOr(o, QLatin1StringView("name"), uiText("Без имени"));
    t.device = textOr(o, QLatin1StringView("device"));
    t.last = textOr(o, QLatin1StringView("last"));
    t.at = cloudTime(o.value(QLatin1StringView("at"))).value_or(Clock::instance().now());
    t.waiting = flag(o, QLatin1StringView("waiting")).value_or(false);
    t.count = integer(o.value(QLatin1StringView("count"))).value_or(0);
    return t;
}

std::optional<SupportMessage> SupportMessage::fromJson(const QJsonObject &o)
{
    const auto at = cloudTime(o.value(QLatin1StringView("at")));
    const auto body = textAt(o, QLatin1StringView("text"));
    if (!at || !body)
        return std::nullopt;
    return SupportMessage{*at, textOr(o, QLatin1StringView("who")) == QLatin1StringView("owner"), *body};
}

QString SupportMessage::identity() const
{
    const double seconds = double(at.toMSecsSinceEpoch()) / 1000.0;
    QString number = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!number.contains(QLatin1Char('.')))
        number += QStringLiteral(".0");
    return number + QLatin1Char('-') + (fromOwner ? QStringLiteral("true") : QStringLiteral("false"));
}

QList<SupportMessage> supportMessageList(const QJsonObject &reply)
{
    return readList<SupportMessage>(reply.value(QLatin1StringView("messages")), SupportMessage::fromJson);
}

QList<BlockedPerson> blockedList(const QJsonObject &reply)
{
    return readList<BlockedPerson>(reply.value(QLatin1StringView("blocked")), BlockedPerson::fromJson);
}

} // namespace dunmar::cloud
