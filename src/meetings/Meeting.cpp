#include "meetings/Meeting.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/StrictJson.h"

#include <QJsonArray>
#include <simdjson.h>
#include <QJsonDocument>

#include <cfloat>
#include <cmath>

namespace dunmar {

bool isNamedSpeaker(const QString &name)
{
    if (name.startsWith(QStringLiteral("Голос")) || name.startsWith(QStringLiteral("Speaker ")))
        return false;
    static const QStringList own{QStringLiteral("Я"), QStringLiteral("Вы"), QStringLiteral("Me"), QStringLiteral("You")};
    return !own.contains(name);
}

namespace {

// A JSON value as the decoders below see it: Qt's, for records from anywhere,
// or simdjson's, for the store's files (it parses them several times faster).
// A missing key reads as null.
struct QtObject;
struct QtValue {
    QJsonValue v;
    bool isNull() const { return v.isUndefined() || v.isNull(); }
    bool isObject() const { return v.isObject(); }
    bool isArray() const { return v.isArray(); }
    bool isString() const { return v.isString(); }
    bool isNumber() const { return v.isDouble(); }
    bool isBool() const { return v.isBool(); }
    QString string() const { return v.toString(); }
    double number() const { return v.toDouble(); }
    bool boolean() const { return v.toBool(); }
    QtObject object() const;
    template<typename F>
    void forEach(F &&f) const
    {
        const QJsonArray a = v.toArray();
        for (const QJsonValue &e : a)
            if (!f(QtValue{e}))
                return;
    }
};
struct QtObject {
    QJsonObject o;
    QtValue field(const char *key) const { return {o.value(QLatin1StringView(key))}; }
};
QtObject QtValue::object() const { return {v.toObject()}; }

struct SimdObject;
struct SimdValue {
    simdjson::dom::element e;
    bool present = false;
    bool isNull() const { return !present || e.is_null(); }
    bool isObject() const { return present && e.is_object(); }
    bool isArray() const { return present && e.is_array(); }
    bool isString() const { return present && e.is_string(); }
    bool isNumber() const { return present && e.is_number(); }
    bool isBool() const { return present && e.is_bool(); }
    QString string() const
    {
        std::string_view text;
        if (!present || e.get_string().get(text))
            return {};
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    double number() const
    {
        double d = 0;
        if (!present || e.get_double().get(d))
            return 0;
        return d;
    }
    bool boolean() const
    {
        bool b = false;
        if (!present || e.get_bool().get(b))
            return false;
        return b;
    }
    SimdObject object() const;
    template<typename F>
    void forEach(F &&f) const
    {
        simdjson::dom::array a;
        if (!present || e.get_array().get(a))
            return;
        for (simdjson::dom::element item : a)
            if (!f(SimdValue{item, true}))
                return;
    }
};
struct SimdObject {
    simdjson::dom::object o;
    bool present = false;
    // The last of equal keys, as Qt's reader keeps it.
    SimdValue field(const char *key) const
    {
        SimdValue found;
        if (!present)
            return found;
        const std::string_view wanted(key);
        for (const simdjson::dom::key_value_pair field : o)
            if (field.key == wanted)
                found = {field.value, true};
        return found;
    }
};
SimdObject SimdValue::object() const
{
    simdjson::dom::object o;
    if (!present || e.get_object().get(o))
        return {};
    return {o, true};
}

template<typename V>
std::optional<Speaker> decodeSpeaker(const V &v);
template<typename V>
std::optional<Turn> decodeTurn(const V &v);
template<typename V>
std::optional<PlanTask> decodePlanTask(const V &v);
template<typename V>
std::optional<PlanStage> decodePlanStage(const V &v);

// Strict readers: a wrong type fails the record; optional keys may be missing or null.
template<typename V>
struct Reader {
    decltype(std::declval<V>().object()) o;
    bool ok = true;

    explicit Reader(const V &v) : o(v.object()) {}

    V required(const char *key)
    {
        const V v = o.field(key);
        if (v.isNull())
            ok = false;
        return v;
    }
    bool present(const char *key) const { return !o.field(key).isNull(); }
    QString string(const char *key)
    {
        const V v = required(key);
        if (!v.isString())
            ok = false;
        return v.string();
    }
    double number(const char *key)
    {
        const V v = required(key);
        if (!v.isNumber() || !std::isfinite(v.number()))
            ok = false;
        return v.number();
    }
    // Whole numbers below 9e15 in magnitude; anything else fails the record.
    static std::optional<qint64> wholeNumber(const V &v)
    {
        constexpr qint64 limit = 8999999999999999;
        return v.isNumber() ? json::toInteger(v.number(), -limit, limit) : std::nullopt;
    }
    qint64 integer(const char *key)
    {
        const auto n = wholeNumber(required(key));
        if (!n)
            ok = false;
        return n.value_or(0);
    }
    bool flag(const char *key)
    {
        const V v = required(key);
        if (!v.isBool())
            ok = false;
        return v.boolean();
    }
    QUuid uuid(const char *key)
    {
        const auto id = parseMeetingId(string(key));
        if (!id)
            ok = false;
        return id.value_or(QUuid());
    }
    V array(const char *key)
    {
        const V v = required(key);
        if (!v.isArray())
            ok = false;
        return v;
    }
    QStringList strings(const char *key)
    {
        QStringList out;
        array(key).forEach([&](const V &v) {
            if (!v.isString())
                ok = false;
            out << v.string();
            return true;
        });
        return out;
    }
    std::optional<QString> optString(const char *key)
    {
        const V v = o.field(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isString())
            ok = false;
        return v.string();
    }
    std::optional<qint64> optInteger(const char *key)
    {
        const V v = o.field(key);
        if (v.isNull())
            return std::nullopt;
        const auto n = wholeNumber(v);
        if (!n)
            ok = false;
        return n;
    }
    std::optional<QDateTime> optDate(const char *key)
    {
        const V v = o.field(key);
        if (v.isNull())
            return std::nullopt;
        const QDateTime d = v.isNumber() ? json::toDate(v.number()) : QDateTime();
        if (!d.isValid())
            ok = false;
        return d;
    }
    QDateTime date(const char *key)
    {
        const V v = required(key);
        const QDateTime d = v.isNumber() ? json::toDate(v.number()) : QDateTime();
        if (!d.isValid())
            ok = false;
        return d;
    }
    // Only true is kept; false reads as absent.
    std::optional<bool> optTrue(const char *key)
    {
        const V v = o.field(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isBool())
            ok = false;
        return v.boolean() ? std::optional<bool>(true) : std::nullopt;
    }
    template<typename T>
    QList<T> list(const char *key, std::optional<T> (*decode)(const V &))
    {
        QList<T> out;
        array(key).forEach([&](const V &v) {
            auto item = decode(v);
            if (!item) {
                ok = false;
                return false;
            }
            out << std::move(*item);
            return true;
        });
        return out;
    }
};

// Whole seconds for the texts: none below zero, at most about 30 000 years.
qint64 wholeSeconds(double seconds)
{
    constexpr double most = 1e12;
    return seconds > 0 ? *json::toInteger(std::floor(std::min(seconds, most)), 0, qint64(most)) : 0;
}

void putOpt(QJsonObject &o, const char *key, const std::optional<QString> &v)
{
    if (v)
        o.insert(QLatin1StringView(key), *v);
}

template<typename T>
QJsonArray arrayOf(const QList<T> &items)
{
    QJsonArray a;
    for (const T &item : items)
        a.append(item.toJson());
    return a;
}

} // namespace

std::optional<QUuid> parseMeetingId(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

// Speaker

QJsonObject Speaker::toJson() const
{
    return {{"id", id}, {"name", name}, {"color", color}};
}

std::optional<Speaker> Speaker::fromJson(const QJsonValue &v) { return decodeSpeaker(QtValue{v}); }

namespace {
template<typename V>
std::optional<Speaker> decodeSpeaker(const V &v)
{
    if (!v.isObject())
        return std::nullopt;
    Reader<V> r(v);
    Speaker s;
    s.id = r.integer("id");
    s.name = r.string("name");
    s.color = r.integer("color");
    return r.ok ? std::optional(s) : std::nullopt;
}
} // namespace

// Turn

QJsonObject Turn::toJson() const
{
    QJsonObject o{{"id", id}, {"speaker", speaker}, {"start", start}, {"end", end}, {"text", text}};
    if (marked)
        o.insert("marked", *marked);
    return o;
}

std::optional<Turn> Turn::fromJson(const QJsonValue &v) { return decodeTurn(QtValue{v}); }

namespace {
template<typename V>
std::optional<Turn> decodeTurn(const V &v)
{
    if (!v.isObject())
        return std::nullopt;
    Reader<V> r(v);
    Turn t;
    t.id = r.integer("id");
    t.speaker = r.integer("speaker");
    t.start = r.number("start");
    t.end = r.number("end");
    t.text = r.string("text");
    if (r.present("marked")) {
        const V m = r.o.field("marked");
        if (!m.isBool())
            return std::nullopt;
        t.marked = m.boolean();
    }
    return r.ok ? std::optional(t) : std::nullopt;
}
} // namespace

QString Turn::timeText() const
{
    const qint64 s = wholeSeconds(start);
    if (s < 3600)
        return QString::asprintf("%d:%02d", int(s / 60), int(s % 60));
    return QString::asprintf("%d:%02d:%02d", int(s / 3600), int((s / 60) % 60), int(s % 60));
}

// PlanTask

QJsonObject PlanTask::toJson() const
{
    QJsonObject o;
    o.insert("id", json::fromUuid(id));
    o.insert("title", title);
    putOpt(o, "detail", detail);
    if (owner)
        o.insert("owner", *owner);
    if (due)
        o.insert("due", json::fromDate(*due));
    o.insert("priority", int(priority));
    o.insert("done", done);
    o.insert("sent", sent);
    putOpt(o, "reminderID", reminderID);
    putOpt(o, "quote", quote);
    return o;
}

std::optional<PlanTask> PlanTask::fromJson(const QJsonValue &v) { return decodePlanTask(QtValue{v}); }

namespace {
template<typename V>
std::optional<PlanTask> decodePlanTask(const V &v)
{
    if (!v.isObject())
        return std::nullopt;
    Reader<V> r(v);
    PlanTask t;
    t.id = r.uuid("id");
    t.title = r.string("title");
    t.detail = r.optString("detail");
    t.owner = r.optInteger("owner");
    t.due = r.optDate("due");
    const qint64 p = r.integer("priority");
    if (p < 1 || p > 3)
        return std::nullopt;
    t.priority = TaskItem::Priority(p);
    t.done = r.flag("done");
    t.sent = r.flag("sent");
    t.reminderID = r.optString("reminderID");
    t.quote = r.optString("quote");
    return r.ok ? std::optional(t) : std::nullopt;
}
} // namespace

// PlanStage

QJsonObject PlanStage::toJson() const
{
    return {{"id", json::fromUuid(id)}, {"title", title}, {"goal", goal}, {"tasks", arrayOf(tasks)}};
}

std::optional<PlanStage> PlanStage::fromJson(const QJsonValue &v) { return decodePlanStage(QtValue{v}); }

namespace {
template<typename V>
std::optional<PlanStage> decodePlanStage(const V &v)
{
    if (!v.isObject())
        return std::nullopt;
    Reader<V> r(v);
    PlanStage s;
    s.id = r.uuid("id");
    s.title = r.string("title");
    s.goal = r.string("goal");
    s.tasks = r.list("tasks", &decodePlanTask<V>);
    return r.ok ? std::optional(s) : std::nullopt;
}
} // namespace

TaskItem::Priority PlanStage::topPriority() const
{
    TaskItem::Priority top = TaskItem::Priority::Later;
    for (const PlanTask &t : tasks)
        if (moreUrgent(t.priority, top))
            top = t.priority;
    return top;
}

// Meeting

QString Meeting::statusName(Status status)
{
    switch (status) {
    case Status::Recorded: return QStringLiteral("recorded");
    case Status::Processing: return QStringLiteral("processing");
    case Status::Ready: return QStringLiteral("ready");
    case Status::Failed: return QStringLiteral("failed");
    }
    return {};
}

std::optional<Meeting::Status> Meeting::statusFromName(const QString &name)
{
    for (Status s : {Status::Recorded, Status::Processing, Status::Ready, Status::Failed})
        if (statusName(s) == name)
            return s;
    return std::nullopt;
}

QJsonObject Meeting::toJson() const
{
    QJsonObject o;
    o.insert("id", json::fromUuid(id));
    o.insert("title", title);
    o.insert("createdAt", json::fromDate(createdAt));
    o.insert("duration", duration);
    o.insert("status", statusName(status));
    putOpt(o, "failure", failure);
    o.insert("speakers", arrayOf(speakers));
    o.insert("turns", arrayOf(turns));
    o.insert("summary", summary);
    o.insert("decisions", QJsonArray::fromStringList(decisions));
    o.insert("questions", QJsonArray::fromStringList(questions));
    o.insert("stages", arrayOf(stages));
    putOpt(o, "source", source);
    putOpt(o, "contact", contact);
    if (pinned.value_or(false))
        o.insert("pinned", true);
    if (fixedTitle.value_or(false))
        o.insert("fixedTitle", true);
    return o;
}

QByteArray Meeting::toFileBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

namespace {
template<typename V>
std::optional<Meeting> decodeMeeting(const V &v)
{
    if (!v.isObject())
        return std::nullopt;
    Reader<V> r(v);
    Meeting m;
    m.id = r.uuid("id");
    m.title = r.string("title");
    m.createdAt = r.date("createdAt");
    m.duration = r.number("duration");
    if (m.duration < 0)
        return std::nullopt;
    const auto status = Meeting::statusFromName(r.string("status"));
    if (!status)
        return std::nullopt;
    m.status = *status;
    m.failure = r.optString("failure");
    m.speakers = r.list("speakers", &decodeSpeaker<V>);
    m.turns = r.list("turns", &decodeTurn<V>);
    m.summary = r.string("summary");
    m.decisions = r.strings("decisions");
    m.questions = r.strings("questions");
    m.stages = r.list("stages", &decodePlanStage<V>);
    m.source = r.optString("source");
    m.contact = r.optString("contact");
    m.pinned = r.optTrue("pinned");
    m.fixedTitle = r.optTrue("fixedTitle");
    return r.ok ? std::optional(m) : std::nullopt;
}
} // namespace

std::optional<Meeting> Meeting::fromJson(const QJsonValue &v) { return decodeMeeting(QtValue{v}); }

namespace {

// simdjson refuses all that the strict rule refuses (platform/StrictJson.h)
// but deep nesting and numbers that underflow, which it reads as 0 or as
// subnormal doubles. Those are looked for here, in the parsed tree: a
// subnormal fails the file; a zero with a fraction or an exponent ("0.0" or
// "1e-400") leaves the answer to the text (`zeroSeen`).
bool keepsLimits(simdjson::dom::element e, int level, bool &zeroSeen)
{
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY:
        if (level + 1 > json::maxDepth)
            return false;
        for (simdjson::dom::element item : simdjson::dom::array(e))
            if (!keepsLimits(item, level + 1, zeroSeen))
                return false;
        return true;
    case simdjson::dom::element_type::OBJECT:
        if (level + 1 > json::maxDepth)
            return false;
        for (simdjson::dom::key_value_pair field : simdjson::dom::object(e))
            if (!keepsLimits(field.value, level + 1, zeroSeen))
                return false;
        return true;
    case simdjson::dom::element_type::DOUBLE: {
        const double d = double(e);
        if (d != 0 && std::fabs(d) < DBL_MIN)
            return false;
        zeroSeen = zeroSeen || d == 0;
        return true;
    }
    default:
        return true;
    }
}

} // namespace

std::optional<Meeting> Meeting::fromFileBytes(QByteArrayView bytes)
{
    // One parser per thread: it keeps its buffers from file to file.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (const simdjson::error_code error = parser.parse(bytes.data(), size_t(bytes.size())).get(doc)) {
        // simdjson refuses whole numbers beyond 64 bits, which Qt's writer
        // gives for a large double ("4e20" is written in all its digits):
        // such a file goes the slow way.
        if (error != simdjson::NUMBER_ERROR)
            return std::nullopt;
        const std::optional<QJsonDocument> slow = json::parseStrict(bytes);
        return slow && slow->isObject() ? fromJson(slow->object()) : std::nullopt;
    }
    bool zeroSeen = false;
    if (!keepsLimits(doc, 0, zeroSeen) || (zeroSeen && json::strictTextError(bytes)))
        return std::nullopt;
    return decodeMeeting(SimdValue{doc, true});
}

QList<PlanTask> Meeting::allTasks() const
{
    QList<PlanTask> out;
    for (const PlanStage &s : stages)
        out += s.tasks;
    return out;
}

qint64 Meeting::openTaskCount() const
{
    qint64 n = 0;
    for (const PlanStage &s : stages)
        for (const PlanTask &t : s.tasks)
            n += t.done ? 0 : 1;
    return n;
}

std::optional<Speaker> Meeting::speaker(qint64 number) const
{
    for (const Speaker &s : speakers)
        if (s.id == number)
            return s;
    return std::nullopt;
}

QString Meeting::dateText() const
{
    const Clock &clock = Clock::instance();
    const bool today = createdAt.toTimeZone(clock.timeZone()).date() == clock.localNow().date();
    if (appLanguageIsEnglish()) {
        const QLocale en(QStringLiteral("en_US"));
        const QString pattern = dateFormatFromTemplate(today ? QStringLiteral("jmm") : QStringLiteral("MMMdjmm"),
                                                       QStringLiteral("en_US"))
                                    .value_or(today ? QStringLiteral("h:mm a") : QStringLiteral("MMM d, h:mm a"));
        const QString text = DateFormatter(pattern, en).format(createdAt);
        return today ? QStringLiteral("Today, ") + text : text;
    }
    const QLocale ru(QStringLiteral("ru_RU"));
    const QString pattern = today ? uiText("'Сегодня', HH:mm") : QStringLiteral("d MMMM, HH:mm");
    return DateFormatter(pattern, ru).format(createdAt);
}

QString Meeting::durationText() const
{
    const qint64 s = wholeSeconds(duration);
    if (s < 60)
        return uiText("%lld с").replace(QStringLiteral("%lld"), QString::number(s));
    if (s < 3600)
        return uiText("%lld мин").replace(QStringLiteral("%lld"), QString::number(s / 60));
    QString text = uiText("%lld ч %lld мин");
    const int first = text.indexOf(QStringLiteral("%lld"));
    text.replace(first, 4, QString::number(s / 3600));
    const int second = text.indexOf(QStringLiteral("%lld"));
    if (second >= 0)
        text.replace(second, 4, QString::number((s / 60) % 60));
    return text;
}

QString Meeting::fallbackTitle() const
{
    return source == QLatin1String("call") ? uiText("Звонок") : uiText("Совещание");
}

} // namespace dunmar
