#include "model/WidgetSnapshot.h"

#include "platform/JsonNumber.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace dunmar {

namespace {

// Strict readers: a missing key or a value of another type fails the decode.
struct Reader {
    const QJsonObject &o;
    bool ok = true;

    QString text(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        ok = ok && v.isString();
        return v.toString();
    }
    bool flag(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        ok = ok && v.isBool();
        return v.toBool();
    }
    qint64 whole(const char *key, qint64 min, qint64 max)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        const auto n = v.isDouble() ? json::toInteger(v.toDouble(), min, max) : std::nullopt;
        ok = ok && n.has_value();
        return ok ? *n : 0;
    }
    int integer(const char *key) { return int(whole(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())); }
    QJsonArray list(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        ok = ok && v.isArray();
        return v.toArray();
    }
};

template<typename T, typename Decode>
QList<T> decodeList(const QJsonArray &a, bool &ok, Decode decode)
{
    QList<T> out;
    for (const QJsonValue &v : a) {
        if (!v.isObject()) {
            ok = false;
            return {};
        }
        Reader r{v.toObject()};
        T item = decode(r);
        ok = ok && r.ok;
        out << item;
    }
    return out;
}

template<typename T, typename Encode>
QJsonArray encodeList(const QList<T> &items, Encode encode)
{
    QJsonArray a;
    for (const T &item : items)
        a.append(encode(item));
    return a;
}

QJsonObject encodeRow(const WidgetSnapshot::Row &r)
{
    return {{"isReminder", r.isReminder}, {"lead", r.lead}, {"color", qint64(r.color)}, {"title", r.title}};
}

QJsonObject encodeItem(const WidgetSnapshot::Item &i)
{
    return {{"id", i.id}, {"title", i.title}, {"sub", i.sub}, {"urgent", i.urgent}, {"late", i.late}};
}

QJsonObject encodePlan(const WidgetSnapshot::Plan &p)
{
    return {{"id", p.id}, {"title", p.title}, {"percent", p.percent}, {"next", p.next}, {"date", p.date}};
}

// The group suite; the standard one when the group suite cannot be had.
SettingsSuite *suiteOrStandard(SettingsSuite *group)
{
    if (!group)
        group = SettingsSuite::group();
    return group ? group : SettingsSuite::standard();
}

} // namespace

QJsonObject WidgetSnapshot::toJson() const
{
    return {
        {"done", done},
        {"total", total},
        {"today", encodeList(today, encodeRow)},
        {"planTitle", planTitle},
        {"planNext", planNext},
        {"planPercent", planPercent},
        {"nextReminderTime", nextReminderTime},
        {"nextReminderTitle", nextReminderTitle},
        {"tasks", encodeList(tasks, encodeItem)},
        {"tasksOpen", tasksOpen},
        {"reminders", encodeList(reminders, encodeItem)},
        {"plans", encodeList(plans, encodePlan)},
        {"meetingTime", meetingTime},
        {"meetingTitle", meetingTitle},
        {"streak", streak},
        {"awardsDone", awardsDone},
        {"awardsTotal", awardsTotal},
        {"weekDone", weekDone},
        {"delegationsOpen", delegationsOpen},
        {"delegationsLate", delegationsLate},
    };
}

std::optional<WidgetSnapshot> WidgetSnapshot::fromJson(const QJsonObject &o)
{
    Reader r{o};
    WidgetSnapshot s;
    s.done = r.integer("done");
    s.total = r.integer("total");
    s.today = decodeList<Row>(r.list("today"), r.ok, [](Reader &e) {
        return Row{e.flag("isReminder"), e.text("lead"), quint32(e.whole("color", 0, 4294967295)), e.text("title")};
    });
    s.planTitle = r.text("planTitle");
    s.planNext = r.text("planNext");
    s.planPercent = r.integer("planPercent");
    s.nextReminderTime = r.text("nextReminderTime");
    s.nextReminderTitle = r.text("nextReminderTitle");
    const auto item = [](Reader &e) {
        return Item{e.text("id"), e.text("title"), e.text("sub"), e.flag("urgent"), e.flag("late")};
    };
    s.tasks = decodeList<Item>(r.list("tasks"), r.ok, item);
    s.tasksOpen = r.integer("tasksOpen");
    s.reminders = decodeList<Item>(r.list("reminders"), r.ok, item);
    s.plans = decodeList<Plan>(r.list("plans"), r.ok, [](Reader &e) {
        return Plan{e.text("id"), e.text("title"), e.integer("percent"), e.text("next"), e.text("date")};
    });
    s.meetingTime = r.text("meetingTime");
    s.meetingTitle = r.text("meetingTitle");
    s.streak = r.integer("streak");
    s.awardsDone = r.integer("awardsDone");
    s.awardsTotal = r.integer("awardsTotal");
    s.weekDone = r.integer("weekDone");
    s.delegationsOpen = r.integer("delegationsOpen");
    s.delegationsLate = r.integer("delegationsLate");
    if (!r.ok)
        return std::nullopt;
    return s;
}

void WidgetSnapshot::save(const WidgetSnapshot &snapshot, SettingsSuite *group)
{
    suiteOrStandard(group)->setValue(key, QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
}

WidgetSnapshot WidgetSnapshot::load(SettingsSuite *group)
{
    const std::optional<QByteArray> bytes = suiteOrStandard(group)->dataValue(key);
    if (!bytes)
        return empty();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return empty();
    return fromJson(doc.object()).value_or(empty());
}

QString appGroupInboxURL()
{
    return Paths::inboxDir();
}

} // namespace dunmar
