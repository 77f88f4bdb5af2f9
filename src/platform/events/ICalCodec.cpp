#include "platform/events/ICalCodec.h"
#include "platform/WallTime.h"

#include <libical/ical.h>

#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <mutex>

namespace dunmar::events::ical {

namespace {

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QTimeZone zoneFromTzid(const QString &tzid, const QTimeZone &fallback)
{
    QString id = tzid;
    // libical's own zones carry a prefix: "/freeassociation.sourceforge.net/Europe/Berlin".
    if (id.startsWith(QLatin1Char('/')))
        id = id.section(QLatin1Char('/'), 2);
    QTimeZone zone(id.toUtf8());
    if (zone.isValid())
        return zone;
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id.toUtf8());
    if (!iana.isEmpty() && QTimeZone(iana).isValid())
        return QTimeZone(iana);
    return fallback;
}

QString tzidOf(icalproperty *p)
{
    icalparameter *param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    return param ? text(icalparameter_get_tzid(param)) : QString();
}

// A time as stored: UTC, in the zone its TZID names, or floating (local).
struct Stamped {
    QDateTime moment;
    bool isDate = false;
    QTimeZone zone;
};

Stamped readTime(icalproperty *p, icaltimetype t, const QTimeZone &local)
{
    Stamped out;
    out.isDate = t.is_date;
    if (icaltime_is_utc(t))
        out.zone = QTimeZone::utc();
    else if (const QString tzid = tzidOf(p); !tzid.isEmpty())
        out.zone = zoneFromTzid(tzid, local);
    else
        out.zone = local;
    const QDate date(t.year, t.month, t.day);
    if (t.is_date)
        out.moment = date.startOfDay(local);
    else
        out.moment = wallTime(date, QTime(t.hour, t.minute, t.second), out.zone);
    return out;
}

icaltimetype icalDate(const QDate &d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = 1;
    return t;
}

icaltimetype icalUtc(const QDateTime &moment)
{
    return icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}

icaltimetype icalWall(const QDateTime &wall)
{
    icaltimetype t = icaltime_null_time();
    t.year = wall.date().year();
    t.month = wall.date().month();
    t.day = wall.date().day();
    t.hour = wall.time().hour();
    t.minute = wall.time().minute();
    t.second = wall.time().second();
    t.is_date = 0;
    return t;
}

// libical fills its table of zones, and each zone's definition, on first use
// and without a lock, while the codec runs on several threads at once: every
// look into that table goes through this one.
std::mutex &zonesLock()
{
    static std::mutex lock;
    return lock;
}

// Whether libical knows the zone of this IANA name.
bool knownZone(const QByteArray &id)
{
    if (id.isEmpty())
        return false;
    const std::lock_guard<std::mutex> held(zonesLock());
    return icaltimezone_get_builtin_timezone(id.constData()) != nullptr;
}

// A copy of libical's VTIMEZONE for the zone of this IANA name, or null.
icalcomponent *zoneDefinition(const QByteArray &id)
{
    if (id.isEmpty())
        return nullptr;
    const std::lock_guard<std::mutex> held(zonesLock());
    icaltimezone *zone = icaltimezone_get_builtin_timezone(id.constData());
    icalcomponent *definition = zone ? icaltimezone_get_component(zone) : nullptr;
    return definition ? icalcomponent_new_clone(definition) : nullptr;
}

// UTC by another name, or a zone no VTIMEZONE can be written for: such times
// are written in UTC ("…Z"), never with a TZID a reader cannot resolve.
bool writtenAsUtc(const QTimeZone &zone)
{
    static const QList<QByteArray> utcNames = {"UTC",     "Etc/UTC", "Etc/UCT", "UCT",       "Etc/GMT",
                                               "GMT",     "Etc/GMT0", "GMT0",   "Etc/Universal", "Universal",
                                               "Etc/Zulu", "Zulu",    "Etc/Greenwich", "Greenwich"};
    return !zone.isValid() || zone == QTimeZone::utc() || utcNames.contains(zone.id()) || !knownZone(zone.id());
}

// Every TZID a property of `c` or of its subcomponents names.
void collectTzids(icalcomponent *c, QSet<QByteArray> *out)
{
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        if (icalparameter *tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            out->insert(QByteArray(icalparameter_get_tzid(tz)));
    }
    for (icalcomponent *sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(sub) != ICAL_VTIMEZONE_COMPONENT)
            collectTzids(sub, out);
    }
}

// One VTIMEZONE for every zone a time of the calendar names, as iCalendar
// requires: the ones already there are kept (another program's own), the
// missing ones come from libical's zone definitions; unused ones go.
void writeZones(icalcomponent *root)
{
    QSet<QByteArray> named;
    collectTzids(root, &named);
    QList<icalcomponent *> unused;
    for (icalcomponent *z = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); z;
         z = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty *id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        const QByteArray tzid = id ? QByteArray(icalproperty_get_tzid(id)) : QByteArray();
        if (named.remove(tzid))
            continue;
        unused << z;
    }
    for (icalcomponent *z : unused) {
        icalcomponent_remove_component(root, z);
        icalcomponent_free(z);
    }
    QList<QByteArray> missing(named.begin(), named.end());
    std::sort(missing.begin(), missing.end());
    for (const QByteArray &tzid : missing) {
        icalcomponent *copy = zoneDefinition(tzid);
        if (!copy)
            continue; // a zone of another program's that libical does not know: left as it was
        // libical names its own zones with a prefix; the times name the zone plainly.
        if (icalproperty *id = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(id, tzid.constData());
        icalcomponent_add_component(root, copy);
    }
}

// Sets a date-time property, in wall time with TZID unless the zone is UTC.
void addTime(icalcomponent *c, icalproperty *(*make)(icaltimetype), const QDateTime &moment, const QTimeZone &zone)
{
    icalproperty *p = nullptr;
    if (writtenAsUtc(zone)) {
        p = make(icalUtc(moment));
    } else {
        p = make(icalWall(moment.toTimeZone(zone)));
        icalproperty_add_parameter(p, icalparameter_new_tzid(zone.id().constData()));
    }
    icalcomponent_add_property(c, p);
}

void removeAll(icalcomponent *c, icalproperty_kind kind)
{
    while (icalproperty *p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

void removeAlarms(icalcomponent *c)
{
    while (icalcomponent *a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
        icalcomponent_remove_component(c, a);
        icalcomponent_free(a);
    }
}

std::optional<QString> optText(icalcomponent *c, icalproperty_kind kind, const char *(*get)(const icalproperty *))
{
    icalproperty *p = icalcomponent_get_first_property(c, kind);
    if (!p)
        return std::nullopt;
    return text(get(p));
}

Frequency frequencyOf(icalrecurrencetype_frequency f)
{
    switch (f) {
    case ICAL_SECONDLY_RECURRENCE: return Frequency::Secondly;
    case ICAL_MINUTELY_RECURRENCE: return Frequency::Minutely;
    case ICAL_HOURLY_RECURRENCE: return Frequency::Hourly;
    case ICAL_WEEKLY_RECURRENCE: return Frequency::Weekly;
    case ICAL_MONTHLY_RECURRENCE: return Frequency::Monthly;
    case ICAL_YEARLY_RECURRENCE: return Frequency::Yearly;
    default: return Frequency::Daily;
    }
}

icalrecurrencetype_frequency icalFrequency(Frequency f)
{
    switch (f) {
    case Frequency::Secondly: return ICAL_SECONDLY_RECURRENCE;
    case Frequency::Minutely: return ICAL_MINUTELY_RECURRENCE;
    case Frequency::Hourly: return ICAL_HOURLY_RECURRENCE;
    case Frequency::Daily: return ICAL_DAILY_RECURRENCE;
    case Frequency::Weekly: return ICAL_WEEKLY_RECURRENCE;
    case Frequency::Monthly: return ICAL_MONTHLY_RECURRENCE;
    case Frequency::Yearly: return ICAL_YEARLY_RECURRENCE;
    }
    return ICAL_DAILY_RECURRENCE;
}

QList<Recurrence> readRecurrences(icalcomponent *c, const QTimeZone &local)
{
    QList<Recurrence> out;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(p);
        Recurrence rule;
        rule.frequency = frequencyOf(r.freq);
        rule.interval = std::max<int>(1, r.interval);
        if (!icaltime_is_null_time(r.until))
            rule.until = readTime(p, r.until, local).moment.toUTC();
        if (r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX && r.by_day[1] == ICAL_RECURRENCE_ARRAY_MAX
            && icalrecurrencetype_day_position(r.by_day[0]) == 0)
            rule.weekday = int(icalrecurrencetype_day_day_of_week(r.by_day[0]));
        out << rule;
    }
    return out;
}

void writeRecurrences(icalcomponent *c, const QList<Recurrence> &rules)
{
    removeAll(c, ICAL_RRULE_PROPERTY);
    for (const Recurrence &rule : rules) {
        icalrecurrencetype r;
        icalrecurrencetype_clear(&r);
        r.freq = icalFrequency(rule.frequency);
        r.interval = short(std::max(1, rule.interval));
        if (rule.until)
            r.until = icalUtc(*rule.until);
        if (rule.weekday && *rule.weekday >= 1 && *rule.weekday <= 7)
            r.by_day[0] = short(*rule.weekday);
        icalcomponent_add_property(c, icalproperty_new_rrule(r));
    }
}

QList<Alarm> readAlarms(icalcomponent *c, const QTimeZone &local)
{
    QList<Alarm> out;
    for (icalcomponent *a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
        icalproperty *p = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!p)
            continue;
        const icaltriggertype trigger = icalproperty_get_trigger(p);
        if (!icaltime_is_null_time(trigger.time))
            out << Alarm::at(readTime(p, trigger.time, local).moment.toUTC());
        else
            out << Alarm{std::nullopt, icaldurationtype_as_int(trigger.duration)};
    }
    return out;
}

void writeAlarms(icalcomponent *c, const QList<Alarm> &alarms, const QString &description)
{
    removeAlarms(c);
    for (const Alarm &alarm : alarms) {
        icalcomponent *a = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(a, icalproperty_new_description(description.toUtf8().constData()));
        icaltriggertype trigger;
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        if (alarm.absolute) {
            trigger.time = icalUtc(*alarm.absolute);
            icalproperty *p = icalproperty_new_trigger(trigger);
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
            icalcomponent_add_property(a, p);
        } else {
            trigger.duration = icaldurationtype_from_int(int(alarm.offsetSeconds));
            icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
        }
        icalcomponent_add_component(c, a);
    }
}

void setText(icalcomponent *c, icalproperty_kind kind, icalproperty *(*make)(const char *),
             const std::optional<QString> &value)
{
    removeAll(c, kind);
    if (!value)
        return;
    // libical takes C strings: a NUL would cut the text short.
    QString clean = *value;
    clean.remove(QChar(0));
    icalcomponent_add_property(c, make(clean.toUtf8().constData()));
}

void stampModified(icalcomponent *c, const QDateTime &now)
{
    removeAll(c, ICAL_DTSTAMP_PROPERTY);
    removeAll(c, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(c, icalproperty_new_dtstamp(icalUtc(now)));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(icalUtc(now)));
}

ComponentPtr parse(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    ComponentPtr root(icalparser_parse_string(bytes.constData()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return {};
    return root;
}

ComponentPtr calendarFrom(const QByteArray &previous)
{
    if (ComponentPtr root = parse(previous))
        return root;
    ComponentPtr root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Dunmar//Event store//RU"));
    return root;
}

QByteArray serialise(icalcomponent *root)
{
    writeZones(root);
    char *s = icalcomponent_as_ical_string_r(root);
    QByteArray out(s);
    icalmemory_free_buffer(s);
    return out;
}

// The component of the item: the one without RECURRENCE-ID, made when missing.
icalcomponent *masterOf(icalcomponent *root, icalcomponent_kind kind, const QString &uid)
{
    for (icalcomponent *c = icalcomponent_get_first_component(root, kind); c;
         c = icalcomponent_get_next_component(root, kind)) {
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
    }
    icalcomponent *c = icalcomponent_new(kind);
    icalcomponent_add_property(c, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_component(root, c);
    return c;
}

Event readEvent(icalcomponent *c, const QString &uid, const QTimeZone &local, QTimeZone *zoneOut)
{
    Event e;
    e.id = uid;
    e.title = optText(c, ICAL_SUMMARY_PROPERTY, icalproperty_get_summary);
    e.notes = optText(c, ICAL_DESCRIPTION_PROPERTY, icalproperty_get_description);
    e.location = optText(c, ICAL_LOCATION_PROPERTY, icalproperty_get_location);
    QTimeZone zone = local;
    if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)) {
        const Stamped s = readTime(p, icalproperty_get_dtstart(p), local);
        e.start = s.moment;
        e.allDay = s.isDate;
        zone = s.zone;
    }
    if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
        e.end = readTime(p, icalproperty_get_dtend(p), local).moment;
    } else if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        e.end = e.start.addSecs(icaldurationtype_as_int(icalproperty_get_duration(p)));
    } else {
        e.end = e.allDay ? e.start.addDays(1) : e.start;
    }
    e.start = e.start.toUTC();
    e.end = e.end.toUTC();
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
        Attendee a;
        a.email = text(icalproperty_get_attendee(p));
        if (a.email.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            a.email = a.email.mid(7);
        if (icalparameter *cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
            a.name = text(icalparameter_get_cn(cn));
        e.attendees << a;
    }
    e.alarms = readAlarms(c, local);
    e.recurrences = readRecurrences(c, local);
    if (zoneOut)
        *zoneOut = zone;
    return e;
}

void writeEvent(icalcomponent *c, const Event &e, const QTimeZone &zone)
{
    setText(c, ICAL_SUMMARY_PROPERTY, icalproperty_new_summary, e.title);
    setText(c, ICAL_DESCRIPTION_PROPERTY, icalproperty_new_description, e.notes);
    setText(c, ICAL_LOCATION_PROPERTY, icalproperty_new_location, e.location);
    removeAll(c, ICAL_DTSTART_PROPERTY);
    removeAll(c, ICAL_DTEND_PROPERTY);
    removeAll(c, ICAL_DURATION_PROPERTY);
    if (e.allDay) {
        const QDate first = e.start.toTimeZone(zone).date();
        QDate last = e.end.toTimeZone(zone).date();
        if (last <= first)
            last = first.addDays(1);
        icalcomponent_add_property(c, icalproperty_new_dtstart(icalDate(first)));
        icalcomponent_add_property(c, icalproperty_new_dtend(icalDate(last)));
    } else {
        addTime(c, icalproperty_new_dtstart, e.start, zone);
        addTime(c, icalproperty_new_dtend, std::max(e.start, e.end), zone);
    }
    removeAll(c, ICAL_ATTENDEE_PROPERTY);
    for (const Attendee &a : e.attendees) {
        icalproperty *p = icalproperty_new_attendee(("mailto:" + a.email).toUtf8().constData());
        if (!a.name.isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(a.name.toUtf8().constData()));
        icalcomponent_add_property(c, p);
    }
    writeAlarms(c, e.alarms, e.title.value_or(QString()));
}

} // namespace

QString stamp(const QDateTime &utc)
{
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime h = t.time();
    if (d.year() < 0 || d.year() > 9999)
        return t.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Written digit by digit: occurrence ids are made by the thousand.
    QString out(16, Qt::Uninitialized);
    QChar *c = out.data();
    const auto put = [&c](int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            c[k] = QChar(u'0' + value % 10);
        c += digits;
    };
    put(d.year(), 4);
    put(d.month(), 2);
    put(d.day(), 2);
    *c++ = u'T';
    put(h.hour(), 2);
    put(h.minute(), 2);
    put(h.second(), 2);
    *c = u'Z';
    return out;
}

std::optional<QDateTime> fromStamp(const QString &text)
{
    if (text.size() != 16 || !text.endsWith(QLatin1Char('Z')))
        return std::nullopt;
    QDateTime t = QDateTime::fromString(text.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!t.isValid())
        return std::nullopt;
    t.setTimeZone(QTimeZone::utc());
    return t;
}

std::optional<Item> decode(const QByteArray &bytes, const QTimeZone &localZone)
{
    ComponentPtr root = parse(bytes);
    if (!root)
        return std::nullopt;
    if (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VTODO_COMPONENT)) {
        const QString uid = text(icalcomponent_get_uid(c));
        if (uid.isEmpty())
            return std::nullopt;
        Reminder r;
        r.id = uid;
        r.title = optText(c, ICAL_SUMMARY_PROPERTY, icalproperty_get_summary);
        r.notes = optText(c, ICAL_DESCRIPTION_PROPERTY, icalproperty_get_description);
        if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY)) {
            const Stamped s = readTime(p, icalproperty_get_due(p), localZone);
            if (s.isDate) {
                r.due = DueDate{s.moment.date(), std::nullopt};
            } else {
                const QDateTime local = s.moment.toTimeZone(localZone);
                r.due = DueDate{local.date(), QTime(local.time().hour(), local.time().minute())};
            }
        }
        if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
            r.priority = std::clamp(icalproperty_get_priority(p), 0, 9);
        icalproperty *status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
        icalproperty *completed = icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY);
        r.completed = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) || (!status && completed);
        if (completed && r.completed)
            r.completionDate = readTime(completed, icalproperty_get_completed(completed), localZone).moment.toUTC();
        r.alarms = readAlarms(c, localZone);
        r.recurrences = readRecurrences(c, localZone);
        return Item(r);
    }
    EventSeries series;
    bool haveMaster = false;
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        const QString uid = text(icalcomponent_get_uid(c));
        if (uid.isEmpty())
            continue;
        if (icalproperty *rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            Event o = readEvent(c, uid, localZone, nullptr);
            o.recurrences.clear();
            o.occurrenceDate = readTime(rid, icalproperty_get_recurrenceid(rid), localZone).moment.toUTC();
            o.id = uid + QLatin1Char('/') + stamp(*o.occurrenceDate);
            series.overrides << o;
        } else if (!haveMaster) {
            series.master = readEvent(c, uid, localZone, &series.zone);
            for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
                series.exdates << readTime(p, icalproperty_get_exdate(p), localZone).moment.toUTC();
            haveMaster = true;
        }
    }
    if (!haveMaster)
        return std::nullopt;
    return Item(series);
}

QByteArray encode(const Reminder &r, const QByteArray &previous, const QTimeZone &localZone, const QDateTime &now)
{
    ComponentPtr root = calendarFrom(previous);
    icalcomponent *c = masterOf(root.get(), ICAL_VTODO_COMPONENT, r.id);
    setText(c, ICAL_SUMMARY_PROPERTY, icalproperty_new_summary, r.title);
    setText(c, ICAL_DESCRIPTION_PROPERTY, icalproperty_new_description, r.notes);
    removeAll(c, ICAL_DUE_PROPERTY);
    if (r.due && r.due->date.isValid()) {
        if (r.due->time)
            addTime(c, icalproperty_new_due, wallTime(r.due->date, *r.due->time, localZone), localZone);
        else
            icalcomponent_add_property(c, icalproperty_new_due(icalDate(r.due->date)));
    }
    removeAll(c, ICAL_PRIORITY_PROPERTY);
    if (r.priority > 0)
        icalcomponent_add_property(c, icalproperty_new_priority(std::clamp(r.priority, 0, 9)));
    removeAll(c, ICAL_STATUS_PROPERTY);
    removeAll(c, ICAL_COMPLETED_PROPERTY);
    removeAll(c, ICAL_PERCENTCOMPLETE_PROPERTY);
    icalcomponent_add_property(c, icalproperty_new_status(r.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    if (r.completed) {
        icalcomponent_add_property(c, icalproperty_new_completed(icalUtc(r.completionDate.value_or(now))));
        icalcomponent_add_property(c, icalproperty_new_percentcomplete(100));
    }
    writeRecurrences(c, r.recurrences);
    writeAlarms(c, r.alarms, r.title.value_or(QString()));
    stampModified(c, now);
    return serialise(root.get());
}

QByteArray encode(const EventSeries &series, const QByteArray &previous, const QTimeZone &localZone,
                  const QDateTime &now)
{
    ComponentPtr root = calendarFrom(previous);
    const QTimeZone zone = series.zone.isValid() ? series.zone : localZone;
    icalcomponent *c = masterOf(root.get(), ICAL_VEVENT_COMPONENT, series.master.id);
    writeEvent(c, series.master, zone);
    writeRecurrences(c, series.master.recurrences);
    removeAll(c, ICAL_EXDATE_PROPERTY);
    for (const QDateTime &ex : series.exdates) {
        if (series.master.allDay) {
            icalcomponent_add_property(c, icalproperty_new_exdate(icalDate(ex.toTimeZone(localZone).date())));
        } else {
            addTime(c, icalproperty_new_exdate, ex, zone);
        }
    }
    stampModified(c, now);

    // Overrides: drop the stored ones, then write the current ones anew.
    QList<icalcomponent *> stale;
    for (icalcomponent *o = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); o;
         o = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(o, ICAL_RECURRENCEID_PROPERTY))
            stale << o;
    }
    for (icalcomponent *o : stale) {
        icalcomponent_remove_component(root.get(), o);
        icalcomponent_free(o);
    }
    for (const Event &o : series.overrides) {
        icalcomponent *oc = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(oc, icalproperty_new_uid(series.master.id.toUtf8().constData()));
        if (series.master.allDay)
            icalcomponent_add_property(oc, icalproperty_new_recurrenceid(icalDate(o.occurrenceDate->toTimeZone(localZone).date())));
        else
            addTime(oc, icalproperty_new_recurrenceid, *o.occurrenceDate, zone);
        writeEvent(oc, o, zone);
        stampModified(oc, now);
        icalcomponent_add_component(root.get(), oc);
    }
    return serialise(root.get());
}

namespace {

// Steps looked at per series and query: occurrences, removed or changed ones
// and those just before the window.
constexpr int stepLimit = 8 * maxOccurrences;

// The step of a rule that repeats within a day, in seconds; 0 for the others.
qint64 stepWithinDay(const Recurrence &rule)
{
    const qint64 interval = std::max(1, rule.interval);
    switch (rule.frequency) {
    case Frequency::Secondly: return interval;
    case Frequency::Minutely: return 60 * interval;
    case Frequency::Hourly: return 3600 * interval;
    default: return 0;
    }
}

// A wall time as seconds on a clock without zone, to step through in wall time.
qint64 wallSeconds(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

qint64 wallSeconds(const QDateTime &moment, const QTimeZone &zone)
{
    const QDateTime wall = moment.toTimeZone(zone);
    return wallSeconds(wall.date(), wall.time());
}

// The moments wall times of one zone stand for (as wallTime gives them), the
// zone's offset kept while no clock change lies between.
class WallClock
{
public:
    explicit WallClock(const QTimeZone &zone) : m_zone(zone), m_utc(zone == QTimeZone::utc()) {}

    // Milliseconds since the epoch of a wall time given in wall seconds.
    qint64 moment(qint64 wall)
    {
        if (m_utc)
            return wall * 1000;
        const qint64 guess = (wall - m_offset) * 1000;
        if (m_known && guess >= m_from && guess < m_until)
            return guess;
        const QDateTime w = QDateTime::fromSecsSinceEpoch(wall, Qt::UTC);
        const QDateTime at = wallTime(w.date(), w.time(), m_zone);
        const QTimeZone::OffsetData next = m_zone.nextTransition(at);
        const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addMSecs(1));
        m_offset = m_zone.offsetFromUtc(at);
        m_until = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        m_from = previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        m_known = true;
        return at.toMSecsSinceEpoch();
    }

private:
    QTimeZone m_zone;
    bool m_utc;
    bool m_known = false;
    qint64 m_offset = 0;
    qint64 m_from = 0;  // the span of moments where m_offset holds
    qint64 m_until = 0;
};

QDateTime utcMoment(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

qint64 msOf(const QDateTime &t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

SeriesIndex indexOf(const EventSeries &series)
{
    SeriesIndex index;
    index.removed.reserve(series.exdates.size());
    for (const QDateTime &x : series.exdates)
        index.removed << msOf(x);
    std::sort(index.removed.begin(), index.removed.end());
    index.changed.reserve(series.overrides.size());
    index.standing.reserve(series.overrides.size());
    for (qsizetype k = 0; k < series.overrides.size(); ++k) {
        const Event &o = series.overrides[k];
        const qint64 original = msOf(o.occurrenceDate.value_or(o.start));
        index.changed << original;
        if (std::binary_search(index.removed.cbegin(), index.removed.cend(), original))
            continue;
        const qint64 start = msOf(o.start), end = msOf(o.end);
        index.standing << SeriesIndex::Standing{start, end, k};
        index.longest = std::max(index.longest, end - start);
    }
    std::sort(index.changed.begin(), index.changed.end());
    std::stable_sort(index.standing.begin(), index.standing.end(),
                     [](const SeriesIndex::Standing &a, const SeriesIndex::Standing &b) { return a.start < b.start; });
    return index;
}

QList<Event> occurrences(const EventSeries &series, const QDateTime &from, const QDateTime &to)
{
    return occurrences(series, indexOf(series), from, to);
}

// Expanded from the window, never from the series' start: rules that repeat
// within a day step arithmetically in wall time, the others go through
// libical's iterator started just before the window. Removed and changed
// occurrences are looked up in the index.
QList<Event> occurrences(const EventSeries &series, const SeriesIndex &index, const QDateTime &from, const QDateTime &to)
{
    const qint64 fromMs = msOf(from), toMs = msOf(to);
    const auto overlaps = [&](qint64 start, qint64 end) {
        return start == end ? start >= fromMs && start < toMs : start < toMs && end > fromMs;
    };
    QList<Event> out;
    const Event &m = series.master;
    if (m.recurrences.isEmpty()) {
        if (overlaps(msOf(m.start), msOf(m.end)))
            out << m;
        return out;
    }
    if (!m.start.isValid())
        return out;
    const Recurrence &rule = m.recurrences.first();
    const QTimeZone zone = series.zone.isValid() ? series.zone : QTimeZone::utc();
    const qint64 lengthMs = m.start.msecsTo(m.end);
    const qint64 untilMs = rule.until ? msOf(*rule.until) : std::numeric_limits<qint64>::max();
    const auto listed = [](const QList<qint64> &sorted, qint64 at) {
        return std::binary_search(sorted.cbegin(), sorted.cend(), at);
    };

    // The rule's own starts in the window, in order, up to the limit.
    QList<qint64> starts;
    int steps = 0;
    const auto take = [&](qint64 start) {
        if (start > untilMs || start >= toMs || ++steps > stepLimit)
            return false;
        if (!listed(index.removed, start) && !listed(index.changed, start) && overlaps(start, start + lengthMs))
            starts << start;
        return starts.size() < maxOccurrences;
    };
    // The earliest start that can still reach into the window.
    const QDateTime earliest = from.addMSecs(-std::max<qint64>(lengthMs, 0));
    const bool late = earliest > m.start;
    WallClock clock(zone);
    if (const qint64 step = stepWithinDay(rule)) {
        const qint64 first = wallSeconds(m.start, zone);
        qint64 k = 0;
        if (late) {
            // The wall times a spring change skipped in the day before stand
            // for the moment of the change: stepping starts before them.
            const qint64 skipped = std::max(0, zone.offsetFromUtc(earliest) - zone.offsetFromUtc(earliest.addDays(-1)));
            k = std::max<qint64>(0, (wallSeconds(earliest, zone) - skipped - first) / step);
        }
        while (take(clock.moment(first + k * step)))
            ++k;
    } else {
        icalrecurrencetype r;
        icalrecurrencetype_clear(&r);
        r.freq = icalFrequency(rule.frequency);
        r.interval = short(std::clamp(rule.interval, 1, int(SHRT_MAX)));
        if (rule.weekday && *rule.weekday >= 1 && *rule.weekday <= 7)
            r.by_day[0] = short(*rule.weekday);
        const QDateTime wallStart = m.start.toTimeZone(zone);
        if (icalrecur_iterator *it = icalrecur_iterator_new(r, m.allDay ? icalDate(wallStart.date()) : icalWall(wallStart))) {
            if (late) {
                // A day early, so that a clock change on the way is the window test's to sort out.
                const QDateTime wall = earliest.toTimeZone(zone).addDays(-1);
                icalrecur_iterator_set_start(it, m.allDay ? icalDate(wall.date()) : icalWall(wall));
            }
            for (;;) {
                const icaltimetype next = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(next))
                    break;
                const QTime time = m.allDay ? QTime(0, 0) : QTime(next.hour, next.minute, next.second);
                if (!take(clock.moment(wallSeconds(QDate(next.year, next.month, next.day), time))))
                    break;
            }
            icalrecur_iterator_free(it);
        }
    }

    // The changed occurrences that stand in the window, in order.
    QList<qsizetype> moved;
    const qint64 reach = fromMs == std::numeric_limits<qint64>::min() ? fromMs : fromMs - index.longest - 1;
    const auto firstMoved = std::lower_bound(
        index.standing.cbegin(), index.standing.cend(), reach,
        [](const SeriesIndex::Standing &s, qint64 at) { return s.start < at; });
    for (auto it = firstMoved; it != index.standing.cend() && it->start < toMs; ++it) {
        if (overlaps(it->start, it->end))
            moved << it->override;
    }

    // Both in order of start, the rule's own first at the same moment, up to the limit.
    out.reserve(std::min<qsizetype>(maxOccurrences, starts.size() + moved.size()));
    qsizetype i = 0, j = 0;
    while (out.size() < maxOccurrences && (i < starts.size() || j < moved.size())) {
        if (j == moved.size() || (i < starts.size() && starts[i] <= msOf(series.overrides[moved[j]].start))) {
            Event e = m;
            e.start = utcMoment(starts[i]);
            e.end = utcMoment(starts[i] + lengthMs);
            e.occurrenceDate = e.start;
            e.id = m.id % QLatin1Char('/') % stamp(e.start);
            out << std::move(e);
            ++i;
        } else {
            Event e = series.overrides[moved[j]];
            e.recurrences = m.recurrences;
            out << std::move(e);
            ++j;
        }
    }
    return out;
}

} // namespace dunmar::events::ical
