#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// Value types of the event store: lists and calendars, reminders (VTODO) and
// events (VEVENT) as the rest of the program sees them.
namespace dunmar::events {

enum class CalendarKind { Reminders, Events };

// How a calendar is kept. Subscribed and birthday calendars are read-only
// views that callers may leave out of their queries.
enum class CalendarType { Local, CalDAV, Exchange, Subscribed, Birthday };

struct Calendar {
    QString id;
    QString title;
    std::optional<quint32> color; // 0xRRGGBB
    CalendarKind kind = CalendarKind::Reminders;
    CalendarType type = CalendarType::Local;

    bool operator==(const Calendar &) const = default;
};

// An alarm at an absolute moment, or at an offset (seconds, negative = before)
// from the item's start (events) or due moment (reminders).
struct Alarm {
    std::optional<QDateTime> absolute;
    qint64 offsetSeconds = 0;

    static Alarm at(const QDateTime &when) { return {when, 0}; }
    static Alarm before(qint64 seconds) { return {std::nullopt, -seconds}; }
    bool operator==(const Alarm &) const = default;
};

// Secondly, minutely and hourly rules come only from other programs' files.
enum class Frequency { Secondly, Minutely, Hourly, Daily, Weekly, Monthly, Yearly };

struct Recurrence {
    Frequency frequency = Frequency::Daily;
    int interval = 1;
    std::optional<QDateTime> until; // none: no end
    std::optional<int> weekday;     // BYDAY of a weekly rule: 1 Sunday … 7 Saturday

    bool operator==(const Recurrence &) const = default;
};

// Due date components: a day, and a time of day when the due carries an hour.
// Read and written in the clock's time zone.
struct DueDate {
    QDate date;
    std::optional<QTime> time;

    bool operator==(const DueDate &) const = default;
};

struct Reminder {
    QString id; // the item identifier (the iCalendar UID); empty until saved
    QString calendarId;
    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<DueDate> due;
    QList<Alarm> alarms;
    int priority = 0; // 0 none, 1 highest … 9 lowest
    bool completed = false;
    std::optional<QDateTime> completionDate;
    QList<Recurrence> recurrences;

    bool operator==(const Reminder &) const = default;
};

struct Attendee {
    QString name;
    QString email;

    bool operator==(const Attendee &) const = default;
};

// One event, or one occurrence of a repeating event. An occurrence's id is
// "<UID>/<original start as yyyyMMddTHHmmssZ>"; a single event's id is its UID.
struct Event {
    QString id;
    QString calendarId;
    std::optional<QString> title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    std::optional<QString> location;
    std::optional<QString> notes;
    QList<Attendee> attendees;
    QList<Alarm> alarms;
    QList<Recurrence> recurrences;
    std::optional<QDateTime> occurrenceDate; // original start of this occurrence of a series

    QString seriesId() const { return occurrenceDate ? id.left(id.lastIndexOf(QLatin1Char('/'))) : id; }
    bool operator==(const Event &) const = default;
};

// Which occurrences a change or removal of a repeating event touches.
enum class Span { ThisEvent, FutureEvents };

struct Result {
    bool ok = true;
    QString error; // a user-readable description when !ok

    static Result success() { return {}; }
    static Result failure(const QString &text) { return {false, text}; }
    explicit operator bool() const { return ok; }
};

// The answer of a look-up by identifier. Unreadable: the item's file exists
// but cannot be read now, so the caller must not take it as gone.
enum class Lookup { Found, Missing, Unreadable };

} // namespace dunmar::events
