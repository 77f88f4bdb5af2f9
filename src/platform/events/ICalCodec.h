#pragma once

#include "platform/events/EventTypes.h"

#include <QByteArray>
#include <QTimeZone>

#include <optional>
#include <variant>

// Reading and writing of one item file ("<UID>.ics": one VCALENDAR holding a
// VTODO, or a VEVENT with its RECURRENCE-ID overrides) through libical.
namespace dunmar::events::ical {

// A repeating event: the master, its removed occurrences and its changed ones.
struct EventSeries {
    Event master;            // id = UID, occurrenceDate empty
    QTimeZone zone;          // wall-clock zone of the master's start
    QList<QDateTime> exdates; // original starts of removed occurrences (UTC)
    QList<Event> overrides;   // changed occurrences, occurrenceDate set

    bool operator==(const EventSeries &) const = default;
};

using Item = std::variant<Reminder, EventSeries>;

// Decodes a file. None when it is not an iCalendar object with one VTODO or
// VEVENT that has a UID. `localZone` stands for floating times.
std::optional<Item> decode(const QByteArray &bytes, const QTimeZone &localZone);

// Encodes an item. With `previous` (the bytes of the file as it stands) the
// properties this program does not model are kept as they are.
QByteArray encode(const Reminder &reminder, const QByteArray &previous, const QTimeZone &localZone,
                  const QDateTime &now);
QByteArray encode(const EventSeries &series, const QByteArray &previous, const QTimeZone &localZone,
                  const QDateTime &now);

// The most occurrences of one series a query gives: the first ones of its window.
constexpr int maxOccurrences = 1000;

// What a span query looks up in a series, sorted once: the original starts of
// its removed and changed occurrences, and the changed ones by where they stand
// now (those not removed). Milliseconds since the epoch.
struct SeriesIndex {
    struct Standing {
        qint64 start = 0;
        qint64 end = 0;
        qsizetype override = 0; // in EventSeries::overrides
    };
    QList<qint64> removed;
    QList<qint64> changed;
    QList<Standing> standing; // by start
    qint64 longest = 0;       // the longest changed occurrence
};
SeriesIndex indexOf(const EventSeries &series);

// The occurrences of a series that overlap [from, to), changed ones in place
// of their originals, removed ones left out, at most maxOccurrences of them,
// in order of start. Single events give themselves.
QList<Event> occurrences(const EventSeries &series, const QDateTime &from, const QDateTime &to);
// The same with the series' index at hand.
QList<Event> occurrences(const EventSeries &series, const SeriesIndex &index, const QDateTime &from, const QDateTime &to);

// "yyyyMMddTHHmmssZ" of a moment, as used in occurrence identifiers.
QString stamp(const QDateTime &utc);
std::optional<QDateTime> fromStamp(const QString &text);

} // namespace dunmar::events::ical
