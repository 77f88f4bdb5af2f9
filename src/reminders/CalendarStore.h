#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace dunmar {

namespace events {
class EventStore;
struct Event;
} // namespace events

// A calendar event as the rest of the program sees it.
struct CalendarEvent {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    std::optional<QString> location;
    std::optional<QString> notes;
    quint32 calendarColor = 0x9184D9; // 0xRRGGBB
    bool isAllDay = false;
    QStringList people;
    friend bool operator==(const CalendarEvent &, const CalendarEvent &) = default;
};

// The program's window on the user's calendar events in the event store: the
// coming week's events, span queries, meetings created with alarms and a
// participants line, found by the names of their people, and deleted.
class CalendarStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the app model")
    Q_PROPERTY(bool access READ access NOTIFY accessChanged)
    Q_PROPERTY(int upcomingCount READ upcomingCount NOTIFY upcomingChanged)
public:
    using Event = CalendarEvent;

    explicit CalendarStore(std::shared_ptr<events::EventStore> store = {}, QObject *parent = nullptr);
    ~CalendarStore() override;

    bool access() const { return m_access; }
    const QList<Event> &upcoming() const { return m_upcoming; }
    int upcomingCount() const { return int(m_upcoming.size()); }

    Q_INVOKABLE void requestAccess();
    // The events from the start of today to seven days later that have not ended.
    Q_INVOKABLE void refresh();
    QList<Event> events(const QDateTime &from, const QDateTime &to) const;
    std::optional<Event> addEvent(const QString &title, const QDateTime &start, qint64 minutes, const QStringList &people,
                                  const std::optional<QString> &location = {}, const std::optional<QString> &note = {},
                                  std::optional<qint64> secondAlarmMinutes = {});
    Q_INVOKABLE void removeEvent(const QString &id);
    // Timed events from an hour ago to sixty days ahead whose title or people
    // hold the stem of a name's first word; only that day's when a day is given.
    QList<Event> findEvents(const QStringList &names, const std::optional<QDateTime> &day = {}) const;
    bool addAlarm(const QString &id, qint64 minutesBefore);

    // The people named in a participants line of an event's notes.
    static QStringList peopleFromNotes(const QString &notes);

Q_SIGNALS:
    void accessChanged();
    void upcomingChanged();

private:
    QStringList eventCalendars() const;
    QList<Event> span(const QDateTime &from, const QDateTime &to) const;
    Event makeEvent(const events::Event &event) const;
    void setAccess(bool access);

    std::shared_ptr<events::EventStore> m_store;
    bool m_access = false;
    QList<Event> m_upcoming;
};

} // namespace dunmar
