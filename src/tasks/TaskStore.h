#pragma once

#include "tasks/TaskItem.h"

#include <QFuture>
#include <QJsonArray>
#include <QHash>
#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar {

class JsonFileWriter;

namespace events {
class EventStore;
struct Reminder;
}

// The user's tasks and processed voice notes ("tasks.json", "notes.json"),
// saved whole after every change (written off the main thread, see
// JsonFileWriter), with the two-way mirror of tasks in the
// reminders of the event store.
class TaskStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(int count READ count NOTIFY tasksChanged)
    Q_PROPERTY(bool remindersAvailable READ remindersAvailable NOTIFY remindersAvailableChanged)
public:
    // What the mirror reads of one reminder.
    struct ReminderSnapshot {
        QString id;
        QString title;
        std::optional<QString> notes;
        std::optional<QDateTime> due;
        bool hasTime = false;
        std::optional<QDateTime> alarm;
        int priority = 0;
        bool completed = false;
        QString list;

        bool operator==(const ReminderSnapshot &) const = default;
    };

    struct Section {
        QString title;
        QList<TaskItem> tasks;
    };
    // A section as places in tasks().
    struct SectionAt {
        QString title;
        QList<qsizetype> at;
    };

    // The folder holds the two files; the event store is the process one unless given.
    explicit TaskStore(const QString &folder, std::shared_ptr<events::EventStore> events = {}, QObject *parent = nullptr);
    explicit TaskStore(QObject *parent = nullptr);
    ~TaskStore() override;

    const QList<TaskItem> &tasks() const { return m_tasks; }
    const QList<VoiceNote> &notes() const { return m_notes; }
    int count() const { return int(m_tasks.size()); }
    bool remindersAvailable() const { return m_remindersAvailable; }
    QString tasksPath() const { return m_tasksPath; }
    QString notesPath() const { return m_notesPath; }

    std::optional<int> reminderHour() const { return m_reminderHour; }
    void setReminderHour(std::optional<int> hour) { m_reminderHour = hour; }
    void setOnToggle(std::function<void(const TaskItem &)> hook) { m_onToggle = std::move(hook); }

    void save();
    // Returns when both files hold the last change (false when a write failed).
    bool flush();
    // The same without waiting here: the future ends when both files hold
    // the last change.
    QFuture<bool> whenSaved();
    // Whether the tasks' or the notes' file could not be written: true from a
    // failed write until one lands (the writers keep the change and retry on
    // the clock).
    bool saveFailing() const { return m_saveFailing; }
    QList<TaskItem> openTasks() const;
    // The open tasks and the urgent ones among them, counted in place.
    struct OpenCounts {
        int open = 0;
        int urgent = 0;
    };
    OpenCounts openCounts() const;
    std::optional<TaskItem> task(const QUuid &id) const;

    void add(const QList<TaskItem> &batch);
    void toggle(const QUuid &id);
    void setShareState(const QUuid &id, const QString &state);
    void togglePin(const QUuid &id);
    // A task to another due moment (none: no due), with its reminder: the
    // reminder's day and alarm follow, made anew at the reminder hour when it
    // is still ahead. False when the task is gone.
    bool setDue(const QUuid &id, const std::optional<QDateTime> &due);
    void remove(const TaskItem &task);
    void replaceNotes(QList<VoiceNote> notes);
    // The store's lists as the sync engine and the local wipe hand them over.
    void replaceTasks(QList<TaskItem> tasks);
    // A batch from elsewhere: each changed task replaces the one with its id
    // in place, new ones go to the front in batch order, tasks with a
    // removed id go; one change signal, one save. The mirror is the caller's.
    void applyBatch(const QList<TaskItem> &changed, const QList<QUuid> &removed);
    // Whether each file was read whole at start (none set aside, no record skipped).
    bool tasksLoadedWhole() const { return m_tasksWhole; }
    bool notesLoadedWhole() const { return m_notesWhole; }
    // Removes one mirrored reminder of this device (a task gone elsewhere).
    void removeReminder(const QString &reminderId);

    std::pair<int, int> todayCounts() const;
    std::pair<int, int> todayProgress() const;
    QList<Section> sections() const;
    // The same without copying the tasks.
    QList<SectionAt> sectionsAt() const;
    static QString dayHeading(const QDateTime &day);

    // Day layout of new tasks over the coming weekdays.
    QList<TaskItem> layOutByDays(QList<TaskItem> tasks, int perDay) const;
    static QList<TaskItem> spreadOverDays(QList<TaskItem> tasks, const QList<QDateTime> &occupied,
                                          const QDateTime &reference, int perDay);

    // The reminders mirror.
    void connectReminders();
    // Gives every open task without one its reminder: a batch at a time,
    // their files written off the main thread, each batch's ids saved as it
    // lands, with one change signal. A reminder is named after its task, so
    // one an earlier run wrote but did not save the id of is taken as it is.
    // The future ends when no open task is left without one (tasks whose
    // reminder could not be made wait for the next catch-up), when the
    // mirror is off, or when the program quits.
    QFuture<void> catchUpReminders();
    bool catchingUp() const { return m_catchUp != nullptr; }
    void setReminderCompleted(const TaskItem &task);
    void pullReminders();
    // What reminders are read with: the lists' titles and the zone, taken from the event store.
    struct ReminderReading {
        QHash<QString, QString> listTitles; // by list id
        QString unknownList;                // the title of a list the store does not have
        QTimeZone zone;
    };
    static ReminderReading reminderReading(const events::EventStore &store);
    static ReminderSnapshot readReminder(const events::Reminder &reminder, const ReminderReading &reading);
    void applyReminderSnapshots(const QList<ReminderSnapshot> &snapshots);
    bool syncing() const { return m_syncing; }

    static constexpr qint64 freshMs = 4000;
    static constexpr int reminderBatch = 25;
    static constexpr qint64 completedWindowSecs = 259200;
    static inline const QString deletedMarker = QStringLiteral("удалено");

Q_SIGNALS:
    void tasksChanged();
    void notesChanged();
    void remindersAvailableChanged();
    void saveFailingChanged();
    // A mirror pass ended: applied, or given up because a fetch failed.
    void passFinished(bool applied);

private:
    void load();
    void saveTasks();
    void writerFailingChanged();
    void saveNotes();
    // Keep the encoded list in step with one change.
    void encodedChanged(int index);
    void encodedPrepended(int count);
    void prepareForAdd(TaskItem &task) const;
    struct Mirrored;
    static Mirrored mirrored(QList<TaskItem> tasks, const QList<ReminderSnapshot> &snapshots, const QDateTime &now);
    void commitMirrored(Mirrored &result);
    void finishPass(bool applied);
    struct NewReminder;
    NewReminder newReminder(const TaskItem &task, const QString &listId) const;
    bool mirrorNow(qsizetype index);
    struct CatchUp;
    void catchUpStep();
    void landCatchUp(const QList<NewReminder> &made);
    void stopCatchUp();
    void setRemindersAvailable(bool v);
    int indexOf(const QUuid &id) const;

    QString m_folder;
    QString m_tasksPath;
    QString m_notesPath;
    std::shared_ptr<events::EventStore> m_events;
    QList<TaskItem> m_tasks;
    QList<VoiceNote> m_notes;
    bool m_remindersAvailable = false;
    bool m_observing = false;
    bool m_syncing = false;
    bool m_syncAgain = false;
    bool m_tasksWhole = true;
    bool m_notesWhole = true;
    std::optional<int> m_reminderHour = 10;
    std::function<void(const TaskItem &)> m_onToggle;
    // m_tasks as written, kept in step so that a save costs no encoding here.
    QJsonArray m_encoded;
    bool m_encodedValid = false;
    quint64 m_generation = 0;
    bool m_saveFailing = false;
    std::unique_ptr<CatchUp> m_catchUp;
    // Last, so that they are gone (their last snapshot written) first.
    std::unique_ptr<JsonFileWriter> m_tasksFile;
    std::unique_ptr<JsonFileWriter> m_notesFile;
};

} // namespace dunmar
