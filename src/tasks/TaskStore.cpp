#include "tasks/TaskStore.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonRecords.h"
#include "platform/Paths.h"
#include "platform/RecordBatch.h"
#include "platform/Timer.h"
#include "platform/events/EventStore.h"
#include "tasks/DueLabels.h"
#include "platform/WallTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <utility>

namespace dunmar {

using events::EventStore;

namespace {

QTimeZone zone()
{
    return Clock::instance().timeZone();
}

QDate localDate(const QDateTime &t)
{
    return t.toTimeZone(zone()).date();
}

QDateTime startOfDay(const QDate &d)
{
    return d.startOfDay(zone());
}

int gregorianWeekday(const QDate &d)
{
    return d.dayOfWeek() % 7 + 1;
}

// The moment of a day at an hour; a skipped hour moves on to the next existing time.
QDateTime atHour(const QDate &d, int hour)
{
    return wallTime(d, QTime(hour, 0), zone());
}

// The reminder hour of a task's due day, when it is still ahead: a moment
// already past is never made into a reminder (a task due today, added after
// that hour, keeps its day and no alarm).
std::optional<QDateTime> reminderMoment(const QDate &d, int hour)
{
    const QDateTime at = atHour(d, hour);
    if (!at.isValid() || at <= Clock::instance().now())
        return std::nullopt;
    return at;
}

// The id of the reminder made from a task: the same task always gives the same one.
QString reminderIdFor(const QUuid &task)
{
    static const QUuid names(QStringLiteral("{7d1c4f52-2b7e-4a43-9a0e-5c8e1b6f3d29}"));
    return QUuid::createUuidV5(names, task.toRfc4122()).toString(QUuid::WithoutBraces).toUpper();
}

int reminderPriority(TaskItem::Priority p)
{
    switch (p) {
    case TaskItem::Priority::Urgent: return 1;
    case TaskItem::Priority::Important: return 5;
    case TaskItem::Priority::Later: return 9;
    }
    return 0;
}

} // namespace

// A reminder for a task, as the mirror makes it, and the alarm the task takes from it.
struct TaskStore::NewReminder {
    QUuid task;
    qsizetype at = -1; // where the task was when its reminder was made
    events::Reminder reminder;
    std::optional<QDateTime> alarm;
};

struct TaskStore::CatchUp {
    QPromise<void> done;
    QSet<QUuid> tried;
    qsizetype next = 0; // where the next batch starts looking
    int inFlight = 0; // batches being written
    // Batches that landed while a mirror pass held a copy of the list: they
    // join it once the pass is over, so that the list is not copied here.
    QList<QList<NewReminder>> waiting;
    std::shared_ptr<std::atomic_bool> stop = std::make_shared<std::atomic_bool>(false);
};

TaskStore::TaskStore(const QString &folder, std::shared_ptr<EventStore> events, QObject *parent)
    : QObject(parent), m_folder(folder), m_events(std::move(events))
{
    Paths::ensureDir(m_folder);
    m_tasksPath = QDir(m_folder).filePath(QStringLiteral("tasks.json"));
    m_notesPath = QDir(m_folder).filePath(QStringLiteral("notes.json"));
    if (!m_events)
        m_events = EventStore::shared();
    load();
    m_tasksFile = std::make_unique<JsonFileWriter>(m_tasksPath);
    m_notesFile = std::make_unique<JsonFileWriter>(m_notesPath);
    connect(m_tasksFile.get(), &JsonFileWriter::failingChanged, this, &TaskStore::writerFailingChanged);
    connect(m_notesFile.get(), &JsonFileWriter::failingChanged, this, &TaskStore::writerFailingChanged);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TaskStore::stopCatchUp);
}

TaskStore::TaskStore(QObject *parent) : TaskStore(Paths::supportDir(), {}, parent) {}

TaskStore::~TaskStore()
{
    stopCatchUp();
}

void TaskStore::load()
{
    // Records that do not decode are logged and left out; the file's original
    // is kept aside, so the next save cannot lose them.
    auto tasks = JsonRecords::readArray<TaskItem>(m_tasksPath, [](const QJsonObject &o, QString *why) {
        return TaskItem::fromJson(o, why);
    });
    m_tasksWhole = tasks.report.status != JsonFile::Status::SetAside && tasks.report.rejected.isEmpty();
    m_tasks = std::move(tasks.records);
    m_encoded = std::move(tasks.json);
    m_encodedValid = true;
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].isFresh) {
            m_tasks[i].isFresh = false;
            encodedChanged(i);
        }
    }
    auto notes = JsonRecords::readArray<VoiceNote>(m_notesPath, [](const QJsonObject &o, QString *why) {
        return VoiceNote::fromJson(o, why);
    });
    m_notesWhole = notes.report.status != JsonFile::Status::SetAside && notes.report.rejected.isEmpty();
    m_notes = std::move(notes.records);
}

void TaskStore::save()
{
    saveTasks();
    saveNotes();
}

// The lists are copied (implicitly shared, so at no cost here) and encoded
// and written on the writer's thread.
void TaskStore::saveTasks()
{
    ++m_generation;
    if (m_encodedValid) {
        m_tasksFile->save([encoded = m_encoded] { return QJsonDocument(encoded).toJson(QJsonDocument::Compact); });
        return;
    }
    // No encoding to hand (after a load or a change of many tasks): the
    // writer encodes a copy of the list and hands the encoding back for the
    // saves after, unless the list changed again meanwhile.
    const quint64 generation = m_generation;
    m_tasksFile->save([this, tasks = m_tasks, generation] {
        QJsonArray encoded = toJson(tasks);
        QMetaObject::invokeMethod(
            this,
            [this, encoded, generation] {
                if (generation == m_generation) {
                    m_encoded = encoded;
                    m_encodedValid = true;
                }
            },
            Qt::QueuedConnection);
        return QJsonDocument(encoded).toJson(QJsonDocument::Compact);
    });
}

void TaskStore::encodedChanged(int i)
{
    if (m_encodedValid)
        m_encoded.replace(i, m_tasks.at(i).toJson());
}

void TaskStore::encodedPrepended(int n)
{
    if (!m_encodedValid)
        return;
    for (int i = n - 1; i >= 0; --i)
        m_encoded.prepend(m_tasks.at(i).toJson());
}

void TaskStore::saveNotes()
{
    m_notesFile->save([notes = m_notes] { return QJsonDocument(toJson(notes)).toJson(QJsonDocument::Compact); });
}

bool TaskStore::flush()
{
    const bool tasks = m_tasksFile->flush();
    return m_notesFile->flush() && tasks;
}

void TaskStore::writerFailingChanged()
{
    const bool failing = m_tasksFile->failing() || m_notesFile->failing();
    if (failing == m_saveFailing)
        return;
    m_saveFailing = failing;
    Q_EMIT saveFailingChanged();
}

QFuture<bool> TaskStore::whenSaved()
{
    QFuture<bool> notes = m_notesFile->whenWritten();
    return m_tasksFile->whenWritten().then([notes](bool tasks) mutable { return notes.result() && tasks; });
}

int TaskStore::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return i;
    }
    return -1;
}

QList<TaskItem> TaskStore::openTasks() const
{
    QList<TaskItem> out;
    for (const TaskItem &t : m_tasks) {
        if (!t.done)
            out << t;
    }
    return out;
}

TaskStore::OpenCounts TaskStore::openCounts() const
{
    OpenCounts counts;
    for (const TaskItem &t : m_tasks) {
        if (t.done)
            continue;
        ++counts.open;
        if (t.priority == TaskItem::Priority::Urgent)
            ++counts.urgent;
    }
    return counts;
}

std::optional<TaskItem> TaskStore::task(const QUuid &id) const
{
    const int i = indexOf(id);
    return i < 0 ? std::nullopt : std::optional<TaskItem>(m_tasks[i]);
}

void TaskStore::prepareForAdd(TaskItem &task) const
{
    if (task.remindAt || !m_reminderHour)
        return;
    if (const auto due = task.resolvedDueDate())
        task.remindAt = reminderMoment(localDate(*due), *m_reminderHour);
}

void TaskStore::add(const QList<TaskItem> &batch)
{
    if (batch.isEmpty())
        return;
    QList<TaskItem> prepared = batch;
    for (TaskItem &t : prepared)
        prepareForAdd(t);
    m_tasks.reserve(m_tasks.size() + prepared.size());
    for (qsizetype i = prepared.size() - 1; i >= 0; --i)
        m_tasks.prepend(prepared[i]);
    if (m_remindersAvailable) {
        for (qsizetype i = 0; i < prepared.size(); ++i)
            mirrorNow(i);
    }
    encodedPrepended(int(prepared.size()));
    saveTasks();
    Q_EMIT tasksChanged();
    QList<QUuid> ids;
    for (const TaskItem &t : prepared)
        ids << t.id;
    QPointer<TaskStore> self(this);
    Timer::singleShot(freshMs, this, [self, ids] {
        if (!self)
            return;
        bool changed = false;
        for (const QUuid &id : ids) {
            const int i = self->indexOf(id);
            if (i >= 0 && self->m_tasks[i].isFresh) {
                self->m_tasks[i].isFresh = false;
                self->encodedChanged(i);
                changed = true;
            }
        }
        if (changed)
            Q_EMIT self->tasksChanged();
    });
}

void TaskStore::toggle(const QUuid &id)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    TaskItem &t = m_tasks[i];
    t.done = !t.done;
    if (t.done)
        t.doneAt = Clock::instance().now();
    else
        t.doneAt.reset();
    const TaskItem changed = t;
    encodedChanged(i);
    saveTasks();
    Q_EMIT tasksChanged();
    setReminderCompleted(changed);
    if (m_onToggle)
        m_onToggle(changed);
}

void TaskStore::setShareState(const QUuid &id, const QString &state)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    m_tasks[i].shareState = state;
    encodedChanged(i);
    saveTasks();
    Q_EMIT tasksChanged();
}

void TaskStore::togglePin(const QUuid &id)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    TaskItem &t = m_tasks[i];
    if (t.pinned.value_or(false))
        t.pinned.reset();
    else
        t.pinned = true;
    encodedChanged(i);
    saveTasks();
    Q_EMIT tasksChanged();
}

bool TaskStore::setDue(const QUuid &id, const std::optional<QDateTime> &due)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    TaskItem &t = m_tasks[i];
    t.dueDate = due;
    t.due = due ? dueLabel(*due) : uiText("Без срока");
    t.dueSuggested = false;
    t.remindAt.reset();
    prepareForAdd(t);
    if (m_remindersAvailable) {
        std::optional<events::Reminder> kept = t.reminderID ? m_events->reminder(*t.reminderID) : std::nullopt;
        if (kept) {
            const NewReminder made = newReminder(t, kept->calendarId);
            kept->due = made.reminder.due;
            kept->alarms = made.reminder.alarms;
            kept->recurrences = made.reminder.recurrences;
            if (const events::Result saved = m_events->saveReminder(*kept); saved)
                t.remindAt = made.alarm;
            else
                qWarning().noquote() << QStringLiteral("Дунмар: не удалось перенести напоминание — ") + saved.error;
        } else {
            mirrorNow(i);
        }
    }
    encodedChanged(i);
    saveTasks();
    Q_EMIT tasksChanged();
    return true;
}

void TaskStore::remove(const TaskItem &task)
{
    for (qsizetype i = m_tasks.size() - 1; i >= 0; --i) {
        if (m_tasks.at(i).id == task.id) {
            m_tasks.removeAt(i);
            if (m_encodedValid)
                m_encoded.removeAt(i);
        }
    }
    saveTasks();
    Q_EMIT tasksChanged();
    if (m_remindersAvailable && task.reminderID) {
        events::CalendarKind kind;
        if (m_events->lookup(*task.reminderID, &kind) == events::Lookup::Found && kind == events::CalendarKind::Reminders)
            m_events->removeReminder(*task.reminderID);
    }
}

void TaskStore::removeReminder(const QString &reminderId)
{
    events::CalendarKind kind;
    if (m_remindersAvailable && m_events->lookup(reminderId, &kind) == events::Lookup::Found &&
        kind == events::CalendarKind::Reminders)
        m_events->removeReminder(reminderId);
}

void TaskStore::replaceNotes(QList<VoiceNote> notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const VoiceNote &a, const VoiceNote &b) { return a.createdAt > b.createdAt; });
    if (notes.size() > 50)
        notes.resize(50);
    m_notes = notes;
    saveNotes();
    Q_EMIT notesChanged();
}

void TaskStore::replaceTasks(QList<TaskItem> tasks)
{
    m_tasks = std::move(tasks);
    m_encodedValid = false;
    saveTasks();
    Q_EMIT tasksChanged();
}

void TaskStore::applyBatch(const QList<TaskItem> &changed, const QList<QUuid> &removed)
{
    const records::BatchPlan plan = records::planBatch(m_tasks, changed, removed);
    if (plan.isEmpty())
        return;
    records::applyPlan(m_tasks, plan, [&](qsizetype b) { return changed[b]; });
    // A few changes keep the encoding in step; many leave it to the writer.
    constexpr qsizetype inStep = 256;
    if (plan.replaced.size() + plan.added.size() + plan.removed.size() > inStep) {
        m_encodedValid = false;
    } else if (m_encodedValid) {
        for (const auto &[i, b] : plan.replaced)
            m_encoded.replace(i, changed[b].toJson());
        for (auto it = plan.removed.crbegin(); it != plan.removed.crend(); ++it)
            m_encoded.removeAt(*it);
        for (auto it = plan.added.crbegin(); it != plan.added.crend(); ++it)
            m_encoded.prepend(changed[*it].toJson());
    }
    saveTasks();
    Q_EMIT tasksChanged();
}

std::pair<int, int> TaskStore::todayCounts() const
{
    const QDate today = Clock::instance().localNow().date();
    int done = 0, due = 0;
    for (const TaskItem &t : m_tasks) {
        if (t.done) {
            if (t.doneAt && localDate(*t.doneAt) == today)
                ++done;
        } else {
            const auto d = t.resolvedDueDate();
            if (!d || localDate(*d) <= today)
                ++due;
        }
    }
    return {done, done + due};
}

std::pair<int, int> TaskStore::todayProgress() const
{
    const QDate today = Clock::instance().localNow().date();
    int done = 0, open = 0;
    for (const TaskItem &t : m_tasks) {
        if (t.done && t.doneAt && localDate(*t.doneAt) == today)
            ++done;
        if (!t.done)
            ++open;
    }
    return {done, done + open};
}

QString TaskStore::dayHeading(const QDateTime &day)
{
    const QString label = dueLabel(day);
    const bool english = appLanguageIsEnglish();
    QString head = label;
    if (label != uiText("Сегодня") && label != uiText("Завтра")) {
        const QString name =
            cachedDateFormatter(QStringLiteral("EEEE"), english ? QStringLiteral("en_US") : QStringLiteral("ru_RU"), false)
                .format(day);
        QStringList words = name.split(QLatin1Char(' '));
        for (QString &w : words) {
            if (!w.isEmpty())
                w = w.left(1).toUpper() + w.mid(1);
        }
        head = words.join(QLatin1Char(' '));
    }
    const QString date = english ? cachedDateFormatter(QStringLiteral("MMMMd"), QStringLiteral("en_US"), true).format(day)
                                 : cachedDateFormatter(QStringLiteral("d MMMM"), QStringLiteral("ru_RU"), false).format(day);
    return head + QStringLiteral(", ") + date;
}

QList<TaskStore::SectionAt> TaskStore::sectionsAt() const
{
    const QTimeZone here = zone();
    const QDate today = Clock::instance().now().toTimeZone(here).date();
    // Many tasks share a due moment: each moment's day is worked out once.
    QHash<qint64, QDate> dayOf;
    const auto dayOfMoment = [&](const QDateTime &d) {
        const qint64 ms = d.toMSecsSinceEpoch();
        auto it = dayOf.constFind(ms);
        if (it == dayOf.constEnd())
            it = dayOf.insert(ms, d.toTimeZone(here).date());
        return *it;
    };
    // Sort keys read once per task: more urgent first, then newest first (a
    // creation time not set counts as the oldest).
    struct SortKey {
        int priority;
        qint64 created;
    };
    QList<SortKey> keys;
    keys.reserve(m_tasks.size());
    QList<qsizetype> pinnedAt, overdueAt, undatedAt, doneAt;
    std::map<QDate, QList<qsizetype>> daysAt;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const TaskItem &t = m_tasks[i];
        keys << SortKey{int(t.priority), t.createdAt.isValid() ? t.createdAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()};
        if (t.done) {
            doneAt << i;
            continue;
        }
        if (t.pinned.value_or(false)) {
            pinnedAt << i;
            continue;
        }
        const auto d = t.resolvedDueDate();
        if (!d) {
            undatedAt << i;
            continue;
        }
        const QDate day = dayOfMoment(*d);
        if (day < today)
            overdueAt << i;
        else
            daysAt[day] << i;
    }
    const auto byPriority = [&keys](qsizetype a, qsizetype b) {
        if (keys[a].priority != keys[b].priority)
            return keys[a].priority < keys[b].priority;
        return keys[a].created > keys[b].created;
    };
    for (QList<qsizetype> *list : {&pinnedAt, &overdueAt, &undatedAt})
        std::stable_sort(list->begin(), list->end(), byPriority);
    std::stable_sort(doneAt.begin(), doneAt.end(), [&keys](qsizetype a, qsizetype b) { return keys[a].created > keys[b].created; });
    if (doneAt.size() > 8)
        doneAt.resize(8);

    QList<SectionAt> out;
    if (!pinnedAt.isEmpty())
        out << SectionAt{uiText("Закреплено"), pinnedAt};
    if (!overdueAt.isEmpty())
        out << SectionAt{uiText("Просрочено"), overdueAt};
    for (auto &[day, at] : daysAt) {
        std::stable_sort(at.begin(), at.end(), byPriority);
        out << SectionAt{dayHeading(startOfDay(day)), at};
    }
    if (!undatedAt.isEmpty())
        out << SectionAt{uiText("Без срока"), undatedAt};
    if (!doneAt.isEmpty())
        out << SectionAt{uiText("Сделано"), doneAt};
    return out;
}

QList<TaskStore::Section> TaskStore::sections() const
{
    QList<Section> out;
    for (const SectionAt &s : sectionsAt()) {
        QList<TaskItem> tasks;
        tasks.reserve(s.at.size());
        for (qsizetype i : s.at)
            tasks << m_tasks[i];
        out << Section{s.title, tasks};
    }
    return out;
}

// ---- day layout ----

QList<TaskItem> TaskStore::layOutByDays(QList<TaskItem> tasks, int perDay) const
{
    QList<QDateTime> occupied;
    for (const TaskItem &t : m_tasks) {
        if (t.done)
            continue;
        if (const auto d = t.resolvedDueDate())
            occupied << *d;
    }
    for (TaskItem &t : tasks) {
        if (!t.dueDate)
            t.dueDate = t.resolvedDueDate();
    }
    return spreadOverDays(std::move(tasks), occupied, Clock::instance().now(), perDay);
}

QList<TaskItem> TaskStore::spreadOverDays(QList<TaskItem> tasks, const QList<QDateTime> &occupied,
                                          const QDateTime &reference, int perDay)
{
    const QDate today = localDate(reference);
    std::map<QDate, int> load;
    for (const QDateTime &d : occupied)
        ++load[localDate(d)];
    QList<int> candidates;
    for (int i = 0; i < tasks.size(); ++i) {
        if (tasks[i].dueDate)
            ++load[localDate(*tasks[i].dueDate)];
        else
            candidates << i;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](int a, int b) { return int(tasks[a].priority) < int(tasks[b].priority); });
    for (int i : candidates) {
        TaskItem &t = tasks[i];
        QDate chosen = today;
        if (t.priority != TaskItem::Priority::Urgent) {
            const QDate start = today.addDays(t.priority == TaskItem::Priority::Important ? 1 : 2);
            chosen = start.addDays(60);
            for (int n = 0; n < 60; ++n) {
                const QDate day = start.addDays(n);
                const int weekday = gregorianWeekday(day);
                if (weekday == 7 || weekday == 1)
                    continue;
                const auto it = load.find(day);
                if ((it == load.end() ? 0 : it->second) >= perDay)
                    continue;
                chosen = day;
                break;
            }
        }
        t.dueDate = startOfDay(chosen);
        t.dueSuggested = true;
        ++load[chosen];
    }
    return tasks;
}

// ---- reminders mirror ----

void TaskStore::setRemindersAvailable(bool v)
{
    if (m_remindersAvailable == v)
        return;
    m_remindersAvailable = v;
    Q_EMIT remindersAvailableChanged();
}

void TaskStore::connectReminders()
{
    const auto answer = m_events->requestAccess(events::CalendarKind::Reminders);
    if (!answer.error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Дунмар: Напоминания недоступны — ") + answer.error;
        setRemindersAvailable(false);
        return;
    }
    setRemindersAvailable(answer.granted);
    if (!answer.granted)
        return;
    catchUpReminders();
    pullReminders();
    if (!m_observing) {
        m_observing = true;
        QPointer<TaskStore> self(this);
        connect(m_events.get(), &EventStore::changed, this, [self] {
            if (self)
                self->pullReminders();
        });
    }
}

TaskStore::NewReminder TaskStore::newReminder(const TaskItem &task, const QString &listId) const
{
    NewReminder made;
    made.task = task.id;
    events::Reminder &r = made.reminder;
    r.id = reminderIdFor(task.id);
    r.calendarId = listId;
    r.title = task.title;
    r.notes = task.note ? *task.note + QLatin1Char('\n') + task.sourceLabel : task.sourceLabel;
    r.priority = reminderPriority(task.priority);
    if (const auto due = task.resolvedDueDate()) {
        const QDate day = localDate(*due);
        // A moment of its own ("в пятницу в десять") is the alarm; else the reminder hour of its day.
        if (m_reminderHour && task.remindAt && *task.remindAt > Clock::instance().now()) {
            made.alarm = task.remindAt->toUTC();
        } else if (m_reminderHour) {
            if (const auto a = reminderMoment(day, *m_reminderHour))
                made.alarm = a->toUTC();
        }
        if (made.alarm) {
            const QDateTime local = made.alarm->toTimeZone(zone());
            r.due = events::DueDate{local.date(), QTime(local.time().hour(), local.time().minute())};
            r.alarms = {events::Alarm::at(*made.alarm)};
        } else {
            r.due = events::DueDate{day, std::nullopt};
        }
        if (task.repeatRule)
            r.recurrences = {recurrenceOf(task.repeatRule->startingOn(r.due->date))};
    }
    return made;
}

// The reminder of one task, saved here and now (a few new tasks); a reminder
// already named after the task is taken as it is.
bool TaskStore::mirrorNow(qsizetype i)
{
    const auto list = m_events->defaultCalendar(events::CalendarKind::Reminders);
    if (!list)
        return false;
    NewReminder made = newReminder(m_tasks[i], list->id);
    if (!m_events->reminder(made.reminder.id)) {
        const events::Result saved = m_events->saveReminder(made.reminder);
        if (!saved) {
            qWarning().noquote() << QStringLiteral("Дунмар: не удалось создать напоминание — ") + saved.error;
            return false;
        }
    }
    m_tasks[i].reminderID = made.reminder.id;
    m_tasks[i].remindAt = made.alarm;
    return true;
}

QFuture<void> TaskStore::catchUpReminders()
{
    if (!m_remindersAvailable)
        return QtFuture::makeReadyFuture();
    if (m_catchUp)
        return m_catchUp->done.future();
    m_catchUp = std::make_unique<CatchUp>();
    m_catchUp->done.start();
    QFuture<void> done = m_catchUp->done.future();
    // Two batches on their way: one is written while the other lands.
    catchUpStep();
    catchUpStep();
    return done;
}

// One batch: the next open tasks without a reminder, each tried once per
// catch-up. Their files are written on workers; the event loop runs meanwhile.
// The catch-up ends when nothing is left to pick and no batch is on its way.
void TaskStore::catchUpStep()
{
    if (!m_catchUp)
        return;
    const auto list =
        m_remindersAvailable ? m_events->defaultCalendar(events::CalendarKind::Reminders) : std::nullopt;
    QList<NewReminder> found, fresh;
    if (list) {
        // On from where the last batch stopped, round to the start: a whole
        // lap only once nothing is left to pick.
        const qsizetype n = m_tasks.size();
        const qsizetype from = n > 0 ? m_catchUp->next % n : 0;
        for (qsizetype step = 0; step < n && found.size() + fresh.size() < reminderBatch; ++step) {
            const qsizetype i = (from + step) % n;
            const TaskItem &t = m_tasks.at(i);
            m_catchUp->next = i + 1;
            if (t.done || t.reminderID || m_catchUp->tried.contains(t.id))
                continue;
            m_catchUp->tried.insert(t.id);
            NewReminder made = newReminder(t, list->id);
            made.at = i;
            // Written by a run that ended before it saved the id.
            if (m_events->reminder(made.reminder.id))
                found << made;
            else
                fresh << made;
        }
    }
    if (found.isEmpty() && fresh.isEmpty()) {
        if (m_catchUp->inFlight == 0 && m_catchUp->waiting.isEmpty()) {
            m_catchUp->done.finish();
            m_catchUp.reset();
        }
        return;
    }
    ++m_catchUp->inFlight;
    QList<events::Reminder> batch;
    batch.reserve(fresh.size());
    for (const NewReminder &made : fresh)
        batch << made.reminder;
    m_events->saveNewReminders(
        batch, this,
        [this, found, fresh](const QList<events::Result> &results) {
            QList<NewReminder> made = found;
            int failed = 0;
            QString error;
            for (qsizetype k = 0; k < fresh.size() && k < results.size(); ++k) {
                if (results[k]) {
                    made << fresh[k];
                } else {
                    ++failed;
                    error = results[k].error;
                }
            }
            if (failed > 0)
                qWarning().noquote() << QStringLiteral("Дунмар: не удалось создать напоминание — ") + error +
                                            (failed > 1 ? QStringLiteral(" (и ещё %1)").arg(failed - 1) : QString());
            if (m_syncing && m_catchUp)
                m_catchUp->waiting << made;
            else
                landCatchUp(made);
            // The next batch after a turn of the event loop, not in the same one.
            if (m_catchUp) {
                --m_catchUp->inFlight;
                QTimer::singleShot(0, this, &TaskStore::catchUpStep);
            }
        },
        m_catchUp->stop);
}

// The batch's ids go to their tasks and are saved, with one change signal.
void TaskStore::landCatchUp(const QList<NewReminder> &made)
{
    // Each task where it was when its reminder was made, else looked for.
    QList<std::pair<qsizetype, qsizetype>> places; // place in the list, in `made`
    places.reserve(made.size());
    QHash<QUuid, qsizetype> byTask;
    for (qsizetype k = 0; k < made.size(); ++k) {
        const qsizetype at = made[k].at;
        if (at >= 0 && at < m_tasks.size() && m_tasks.at(at).id == made[k].task)
            places.push_back({at, k});
        else
            byTask.insert(made[k].task, k);
    }
    for (qsizetype i = 0; i < m_tasks.size() && !byTask.isEmpty(); ++i) {
        const auto it = byTask.constFind(m_tasks.at(i).id);
        if (it == byTask.constEnd())
            continue;
        places.push_back({i, it.value()});
        byTask.erase(it);
    }
    bool changed = false;
    QList<TaskItem> doneMeanwhile;
    QStringList unwanted;
    for (const auto &[i, k] : std::as_const(places)) {
        const NewReminder &n = made[k];
        TaskItem &t = m_tasks[i];
        if (t.reminderID) {
            if (*t.reminderID != n.reminder.id)
                unwanted << n.reminder.id;
            continue;
        }
        t.reminderID = n.reminder.id;
        t.remindAt = n.alarm;
        encodedChanged(int(i));
        changed = true;
        if (t.done)
            doneMeanwhile << t;
    }
    // Tasks removed while their reminders were written take them along.
    for (const qsizetype k : std::as_const(byTask))
        unwanted << made[k].reminder.id;
    for (const QString &id : std::as_const(unwanted))
        m_events->removeReminder(id);
    if (changed) {
        saveTasks();
        Q_EMIT tasksChanged();
    }
    for (const TaskItem &t : std::as_const(doneMeanwhile))
        setReminderCompleted(t);
}

void TaskStore::stopCatchUp()
{
    if (!m_catchUp)
        return;
    m_catchUp->stop->store(true);
    const QList<QList<NewReminder>> waiting = std::exchange(m_catchUp->waiting, {});
    m_catchUp->done.finish();
    m_catchUp.reset();
    for (const QList<NewReminder> &made : waiting)
        landCatchUp(made);
}

void TaskStore::setReminderCompleted(const TaskItem &task)
{
    if (!m_remindersAvailable || !task.reminderID)
        return;
    auto r = m_events->reminder(*task.reminderID);
    if (!r)
        return;
    r->completed = task.done;
    r->completionDate.reset();
    m_events->saveReminder(*r);
}

TaskStore::ReminderReading TaskStore::reminderReading(const EventStore &store)
{
    ReminderReading reading;
    for (const events::CalendarKind kind : {events::CalendarKind::Reminders, events::CalendarKind::Events}) {
        for (const events::Calendar &list : store.calendars(kind))
            reading.listTitles.insert(list.id, list.title);
    }
    reading.unknownList = uiText("Напоминания");
    reading.zone = zone();
    return reading;
}

TaskStore::ReminderSnapshot TaskStore::readReminder(const events::Reminder &r, const ReminderReading &reading)
{
    ReminderSnapshot s;
    s.id = r.id;
    s.title = r.title.value_or(QString());
    s.notes = r.notes;
    if (r.due) {
        s.due = r.due->time ? wallTime(r.due->date, *r.due->time, reading.zone) : r.due->date.startOfDay(reading.zone);
        s.hasTime = r.due->time.has_value();
    }
    for (const events::Alarm &a : r.alarms) {
        if (a.absolute && (!s.alarm || *a.absolute < *s.alarm))
            s.alarm = *a.absolute;
    }
    s.priority = r.priority;
    s.completed = r.completed;
    s.list = reading.listTitles.value(r.calendarId, reading.unknownList);
    return s;
}

// A pass's result, worked out on a worker from a copy of the task list: the
// list with the reminders' changes in it, where it changed, and the tasks
// whose reminder the pass did not see (the store is asked about those here).
struct TaskStore::Mirrored {
    QList<TaskItem> base;
    QList<TaskItem> tasks;
    QList<qsizetype> changedAt;
    QList<qsizetype> unseen;
};

// Fetches the open and the recently completed reminders; reading them and
// comparing them with the tasks happens on a worker.
void TaskStore::pullReminders()
{
    if (!m_remindersAvailable)
        return;
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    QPointer<TaskStore> self(this);
    // The callbacks reach the event store through the task store: owning it
    // there would let the fetch's watcher, a child of the event store, end it.
    m_events->fetchReminders({}, this, [self](std::optional<QList<events::Reminder>> open) {
        if (!self)
            return;
        if (!open) {
            self->finishPass(false);
            return;
        }
        const QDateTime now = Clock::instance().now();
        EventStore::ReminderQuery recent{EventStore::ReminderQuery::Kind::CompletedBetween,
                                         now.addSecs(-completedWindowSecs), now, {}};
        self->m_events->fetchReminders(recent, self, [self, open](std::optional<QList<events::Reminder>> completed) {
            if (!self)
                return;
            if (!completed) {
                self->finishPass(false);
                return;
            }
            auto result = std::make_shared<Mirrored>();
            auto *watcher = new QFutureWatcher<void>(self);
            connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher, result] {
                watcher->deleteLater();
                self->commitMirrored(*result);
                self->finishPass(true);
            });
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            watcher->setFuture(promise->future());
            QThreadPool::globalInstance()->start([result, promise, open = *open, completed = *completed,
                                                  reading = reminderReading(*self->m_events), tasks = self->m_tasks,
                                                  now = Clock::instance().now()] {
                QList<ReminderSnapshot> all;
                all.reserve(open.size() + completed.size());
                for (const QList<events::Reminder> *part : {&open, &completed}) {
                    for (const events::Reminder &r : *part)
                        all << readReminder(r, reading);
                }
                *result = mirrored(tasks, all, now);
                promise->finish();
            });
        });
    });
}

void TaskStore::finishPass(bool applied)
{
    m_syncing = false;
    if (m_catchUp && !m_catchUp->waiting.isEmpty()) {
        const QList<QList<NewReminder>> waiting = std::exchange(m_catchUp->waiting, {});
        for (const QList<NewReminder> &made : waiting)
            landCatchUp(made);
        if (m_catchUp && m_catchUp->inFlight == 0)
            QTimer::singleShot(0, this, &TaskStore::catchUpStep);
    }
    Q_EMIT passFinished(applied);
    if (m_syncAgain) {
        m_syncAgain = false;
        pullReminders();
    }
}

void TaskStore::applyReminderSnapshots(const QList<ReminderSnapshot> &snapshots)
{
    Mirrored result = mirrored(m_tasks, snapshots, Clock::instance().now());
    commitMirrored(result);
}

TaskStore::Mirrored TaskStore::mirrored(QList<TaskItem> tasks, const QList<ReminderSnapshot> &snapshots,
                                         const QDateTime &now)
{
    QHash<QString, const ReminderSnapshot *> byId;
    byId.reserve(snapshots.size());
    for (const ReminderSnapshot &s : snapshots) {
        if (!byId.contains(s.id))
            byId.insert(s.id, &s);
    }
    Mirrored out;
    out.base = tasks;
    for (qsizetype i = 0; i < out.base.size(); ++i) {
        const TaskItem &t = out.base.at(i);
        if (!t.reminderID)
            continue;
        const auto it = byId.constFind(*t.reminderID);
        if (it == byId.constEnd()) {
            out.unseen << i;
            continue;
        }
        const ReminderSnapshot &s = *it.value();
        TaskItem c = t;
        if (s.completed != c.done) {
            if (s.completed)
                c.doneAt = now;
            else
                c.doneAt.reset();
        }
        c.done = s.completed;
        if (!s.title.isEmpty())
            c.title = s.title;
        if (s.due) {
            c.dueDate = s.due;
            c.dueSuggested = false;
        } else if (c.source == TaskItem::Source::Reminder) {
            c.dueDate.reset();
        }
        if (s.alarm)
            c.remindAt = s.alarm;
        else if (s.hasTime)
            c.remindAt = s.due;
        if (!(c == t)) {
            tasks[i] = std::move(c);
            out.changedAt << i;
        }
    }
    out.tasks = std::move(tasks);
    return out;
}

// Takes a pass's result. A task whose reminder the pass did not see is done
// when the reminder is there (completed long ago) and goes when it is gone.
// When the list changed while the pass ran, only the tasks that stayed as the
// pass saw them take its changes, and another pass follows for the rest.
void TaskStore::commitMirrored(Mirrored &result)
{
    bool removing = false;
    const auto settleUnseen = [&](TaskItem &t) {
        switch (m_events->lookup(*t.reminderID)) {
        case events::Lookup::Found:
            if (t.done)
                return false;
            t.done = true;
            return true;
        case events::Lookup::Missing:
            t.reminderID = deletedMarker;
            removing = true;
            return true;
        case events::Lookup::Unreadable:
            return false; // its file is there but damaged: the reminder may well still exist
        }
        return false;
    };
    bool changed = false;
    if (m_tasks.constData() == result.base.constData()) {
        for (const qsizetype i : std::as_const(result.unseen))
            changed = settleUnseen(result.tasks[i]) || changed;
        changed = changed || !result.changedAt.isEmpty();
        if (changed)
            m_tasks = std::move(result.tasks);
    } else {
        QHash<QUuid, qsizetype> current;
        current.reserve(m_tasks.size());
        for (qsizetype j = 0; j < m_tasks.size(); ++j)
            current.insert(m_tasks.at(j).id, j);
        const auto take = [&](qsizetype i, bool unseen) {
            const auto at = current.constFind(result.base.at(i).id);
            if (at == current.constEnd())
                return; // gone meanwhile
            if (!(std::as_const(m_tasks)[at.value()] == result.base.at(i))) {
                m_syncAgain = true;
                return;
            }
            TaskItem &t = m_tasks[at.value()];
            if (unseen)
                changed = settleUnseen(t) || changed;
            else {
                t = result.tasks[i];
                changed = true;
            }
        };
        for (const qsizetype i : std::as_const(result.changedAt))
            take(i, false);
        for (const qsizetype i : std::as_const(result.unseen))
            take(i, true);
    }
    if (!changed)
        return;
    if (removing)
        m_tasks.removeIf([](const TaskItem &t) { return t.reminderID == deletedMarker; });
    m_encodedValid = false;
    saveTasks();
    Q_EMIT tasksChanged();
}

} // namespace dunmar
