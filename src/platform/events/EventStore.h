#pragma once

#include "platform/events/EventTypes.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace dunmar {
class Timer;
}

namespace dunmar::events {

namespace ical {
struct EventSeries;
}

// The program's store of reminders and calendar events: iCalendar files in the
// data folder, one folder per list or calendar ("calendars/<id>/") holding
// "calendar.json" (title, colour, kind, type) and one "<UID>.ics" per item;
// "calendars/defaults.json" names the default list and calendar.
//
// One store per process (shared()), used by every caller, so writes are
// serialised and each caller sees the others' changes at once. Changes made on
// disk by other programs are picked up by watching the folders; changed() is
// emitted, debounced, after any change, our own included. Alarms of open items
// are handed to the notification centre.
class EventStore : public QObject
{
    Q_OBJECT
public:
    // What the access request answers. Tests set Denied or Failing to walk the
    // access paths; Failing also makes fetches, saves and removals fail.
    enum class Access { Granted, Denied, Failing };

    struct AccessAnswer {
        bool granted = false;
        QString error; // set when the request itself failed
    };

    struct ReminderQuery {
        enum class Kind { Incomplete, CompletedBetween } kind = Kind::Incomplete;
        QDateTime from; // CompletedBetween: completion moment within [from, to]
        QDateTime to;
        QStringList calendarIds; // empty: every list
    };

    explicit EventStore(const QString &root, QObject *parent = nullptr);
    ~EventStore() override;

    // The process store under "<data folder>/calendars".
    static std::shared_ptr<EventStore> shared();
    // Drops the process store; the next shared() opens the current data folder.
    static void resetShared();

    QString root() const { return m_root; }

    // Access.
    void setAccess(Access access) { m_access = access; }
    Access access() const { return m_access; }
    AccessAnswer requestAccess(CalendarKind kind);
    // The standing answer, without asking.
    bool hasAccess(CalendarKind) const { return m_access == Access::Granted; }

    // Lists and calendars, ordered by title.
    QList<Calendar> calendars(CalendarKind kind) const;
    std::optional<Calendar> calendar(const QString &id) const;
    std::optional<Calendar> defaultCalendar(CalendarKind kind) const;
    Calendar createCalendar(const QString &title, CalendarKind kind, std::optional<quint32> color = std::nullopt,
                            CalendarType type = CalendarType::Local);
    bool setDefaultCalendar(CalendarKind kind, const QString &id);
    Result removeCalendar(const QString &id);

    // Any item by identifier: what it is, or that it is gone or unreadable now.
    Lookup lookup(const QString &id, CalendarKind *kind = nullptr) const;

    // Reminders.
    QList<Reminder> reminders(const ReminderQuery &query) const;
    // Delivers the query's reminders on the main thread after control returns to
    // the event loop; none when the fetch failed.
    void fetchReminders(const ReminderQuery &query, QObject *context,
                        std::function<void(std::optional<QList<Reminder>>)> done);
    std::optional<Reminder> reminder(const QString &id) const;
    // Saves with an immediate commit; a new reminder (empty id) gets its id and,
    // without a list, the default list. Its title and notes become what its
    // file reads back.
    Result saveReminder(Reminder &reminder);
    Result removeReminder(const QString &id);
    // New reminders saved together, each as saveReminder saves it (its id
    // when empty, the default list when none), their files encoded and
    // written off the main thread. An id the store holds already, or that
    // comes twice, is refused. `done` gets each one's outcome, in order, on
    // the main thread once they are in the store (never after `context` went).
    // Once `stop` is set, the ones not yet written are refused.
    void saveNewReminders(QList<Reminder> batch, QObject *context, std::function<void(QList<Result>)> done,
                          std::shared_ptr<const std::atomic_bool> stop = {});

    // Events. Span queries expand repeating events into occurrences.
    QList<Event> events(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds = {}) const;
    // A single event, a series (its first occurrence's fields) or one occurrence.
    std::optional<Event> event(const QString &id) const;
    // A new event (empty id) is created. A change of one occurrence with
    // Span::ThisEvent is kept as an override; the series stays as it was.
    Result saveEvent(Event &event, Span span = Span::ThisEvent);
    // One occurrence is removed with an exception date; FutureEvents ends the
    // series before it; a single event's file is deleted.
    Result removeEvent(const QString &id, Span span = Span::ThisEvent);

    // One item's file as it stands, to put it back exactly as it was: the
    // undo of a removal (a single event, or the series one occurrence of
    // which was removed). `id` may name an occurrence.
    struct Snapshot {
        QString uid;
        QString calendarId;
        QByteArray bytes;
    };
    std::optional<Snapshot> snapshot(const QString &id) const;
    // Writes the item back byte for byte under its UID, in its calendar.
    Result restore(const Snapshot &snapshot);

    // Reads the folders again now (the watch does this by itself, debounced).
    void rescan();

    // Run on the reading thread once a watched read of the folders has its
    // result, before the store takes it (tests hold a read there).
    void setScanPause(std::function<void()> pause) { m_scanPause = std::move(pause); }

    static constexpr qint64 debounceMs = 250;
    // The folders are read on a worker once the watch has been quiet this long,
    // so that the debounced change pass finds the reading done.
    static constexpr qint64 scanDelayMs = debounceMs / 5;
    static constexpr const char *alarmPrefix = "event-alarm:";

Q_SIGNALS:
    // The store's contents changed: on disk by another program, or through this store.
    void changed();
    // The folder watch saw activity; changed() follows after the debounce.
    void diskActivity();

private:
    struct Entry;
    struct Folder;
    struct Written;
    struct Scan;
    struct Held;

    void ensureDefaults();
    void loadFolders();
    void rebuildIndex();
    std::shared_ptr<Scan> prepareScan() const;
    static void runScan(Scan &scan);
    void startScan();
    bool adoptScan(Scan &scan);
    std::shared_ptr<const std::vector<Held>> heldReminders() const;
    void readCalendarJson(Folder &folder);
    bool writeCalendarJson(const Folder &folder);
    void writeDefaults();
    void watchFolders();
    void onDiskActivity();
    void scheduleChanged();
    void flushChanged();
    void planAlarms();

    const Entry *entryFor(const QString &uid) const;
    QString newFilePath(const QString &calendarId, const QString &uid) const;
    Result writeEntry(const QString &calendarId, const QString &uid, const QByteArray &bytes);
    Result deleteEntry(const QString &uid);
    bool resolveOccurrence(const QString &id, QString *uid, std::optional<QDateTime> *occurrence) const;
    Result writeSeries(const QString &calendarId, const ical::EventSeries &series);
    QList<Result> adoptWritten(QList<Written> &work);
    bool failing() const { return m_access == Access::Failing; }

    QString m_root;
    Access m_access = Access::Granted;
    std::map<QString, Folder> m_folders;          // by calendar id
    std::map<QString, std::unique_ptr<Entry>> m_files; // by file path, in path order
    QHash<QString, QString> m_pathById;           // UID → file path
    bool m_secondFiles = false;                   // some UID has more than one file
    std::map<CalendarKind, QString> m_defaults;
    QFileSystemWatcher m_watcher;
    Timer *m_debounce = nullptr; // owned through the Qt parent
    Timer *m_alarmReplan = nullptr;
    Timer *m_scanDelay = nullptr;
    bool m_changePending = false;
    bool m_diskDirty = false;      // the watch saw activity the last read may have missed
    quint64 m_ownChanges = 0;      // changes made through this store, counted
    std::shared_ptr<Scan> m_scan;  // the latest read of the folders on a worker, not yet taken
    std::function<void()> m_scanPause;
    // The reminders the store shows, kept until the next change.
    mutable std::shared_ptr<const std::vector<Held>> m_held;
    mutable QTimeZone m_heldZone; // that the held reminders' alarms were worked out in
};

} // namespace dunmar::events
