#include "reminders/RemindersStore.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "tasks/TaskStore.h"
#include "reminders/ReminderPhrase.h"
#include "platform/WallTime.h"

#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <map>

namespace dunmar {

using events::EventStore;

namespace {

QDateTime startOfToday()
{
    const QTimeZone zone = Clock::instance().timeZone();
    return Clock::instance().localNow().date().startOfDay(zone);
}

// The due components of a moment: the day, and its time when one is wanted.
events::DueDate dueOf(const QDateTime &date, bool withTime)
{
    const QDateTime local = date.toTimeZone(Clock::instance().timeZone());
    events::DueDate due{local.date(), std::nullopt};
    if (withTime)
        due.time = QTime(local.time().hour(), local.time().minute());
    return due;
}

} // namespace

RemindersStore::RemindersStore(std::shared_ptr<EventStore> store, SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_store(store ? std::move(store) : EventStore::shared())
    , m_settings(settings ? settings : SettingsSuite::standard())
{
    if (const auto stored = m_settings->stringListValue(QString::fromLatin1(pinnedKey)))
        m_pinned = QSet<QString>(stored->cbegin(), stored->cend());
    // Access once granted is kept: the store takes it again by itself at start,
    // without asking, while the event store still grants it.
    if (accessRemembered() && m_store->hasAccess(events::CalendarKind::Reminders))
        requestAccess();
}

bool RemindersStore::accessRemembered() const
{
    return m_settings->boolValue(QString::fromLatin1(accessKey)).value_or(false);
}

RemindersStore::~RemindersStore() = default;

void RemindersStore::requestAccess()
{
    QMetaObject::invokeMethod(this, [this] {
        const auto answer = m_store->requestAccess(events::CalendarKind::Reminders);
        const bool granted = answer.error.isEmpty() && answer.granted;
        // A refusal forgets it; a failure to read leaves the choice as it was.
        if (answer.error.isEmpty() && granted != accessRemembered())
            m_settings->setValue(QString::fromLatin1(accessKey), granted);
        if (m_access != granted) {
            m_access = granted;
            Q_EMIT accessChanged();
        }
        if (!granted) {
            setLoaded();
            return;
        }
        if (!m_observing) {
            m_observing = true;
            connect(m_store.get(), &EventStore::changed, this, &RemindersStore::fetch);
        }
        fetch();
    }, Qt::QueuedConnection);
}

void RemindersStore::fetch()
{
    if (!m_access)
        return;
    if (m_fetching) {
        m_fetchAgain = true;
        return;
    }
    m_fetching = true;
    m_fetchWrites = m_writes;

    QList<List> lists;
    for (const events::Calendar &c : m_store->calendars(events::CalendarKind::Reminders))
        lists.push_back({c.id, c.title, c.color.value_or(defaultListColor) & 0xFFFFFF});
    if (lists != m_lists) {
        m_lists = lists;
        Q_EMIT listsChanged();
    }

    EventStore::ReminderQuery open;
    EventStore::ReminderQuery done;
    done.kind = EventStore::ReminderQuery::Kind::CompletedBetween;
    done.from = startOfToday();
    done.to = Clock::instance().now();
    QPointer<RemindersStore> self(this);
    m_store->fetchReminders(open, this, [self, done](std::optional<QList<events::Reminder>> openFound) {
        if (!self)
            return;
        QList<Item> items;
        for (const events::Reminder &r : openFound.value_or(QList<events::Reminder>{}))
            items.push_back(self->makeItem(r));
        self->m_store->fetchReminders(done, self, [self, items](std::optional<QList<events::Reminder>> doneFound) mutable {
            if (!self)
                return;
            for (const events::Reminder &r : doneFound.value_or(QList<events::Reminder>{}))
                items.push_back(self->makeItem(r));
            self->applyFetch(std::move(items));
        });
    });
}

void RemindersStore::applyFetch(QList<Item> items)
{
    if (m_fetchWrites != m_writes) {
        // Read before this store's own last write: it would undo it for a while.
        m_fetching = false;
        m_fetchAgain = false;
        fetch();
        return;
    }
    setItems(std::move(items));
    setLoaded();
    m_fetching = false;
    if (m_fetchAgain) {
        m_fetchAgain = false;
        fetch();
    }
}

void RemindersStore::setItems(QList<Item> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

void RemindersStore::setLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Q_EMIT loadedChanged();
}

RemindersStore::Item RemindersStore::makeItem(const events::Reminder &r) const
{
    Item item;
    item.id = r.id;
    item.title = r.title.value_or(QString());
    if (r.notes && !r.notes->isEmpty())
        item.notes = r.notes;
    const QTimeZone zone = Clock::instance().timeZone();
    if (r.due && r.due->date.isValid()) {
        item.due = r.due->time ? wallTime(r.due->date, *r.due->time, zone) : r.due->date.startOfDay(zone);
        item.hasTime = r.due->time.has_value();
    }
    for (const events::Alarm &a : r.alarms)
        if (a.absolute && (!item.alarm || *a.absolute < *item.alarm))
            item.alarm = a.absolute;
    const auto list = r.calendarId.isEmpty() ? std::nullopt : m_store->calendar(r.calendarId);
    if (list) {
        item.list = list->title;
        item.listID = list->id;
        item.color = list->color.value_or(defaultListColor) & 0xFFFFFF;
    } else {
        item.list = uiText("Напоминания");
    }
    item.completed = r.completed;
    item.completedAt = r.completionDate;
    if (!r.recurrences.isEmpty())
        item.repeatRule = repeatRuleOf(r.recurrences.front());
    return item;
}

void RemindersStore::apply(const Schedule &schedule, events::Reminder &reminder)
{
    reminder.alarms.clear();
    reminder.recurrences.clear();
    const auto date = schedule.date();
    if (!date) {
        reminder.due.reset();
        return;
    }
    reminder.due = dueOf(*date, schedule.minutes.has_value());
    if (schedule.minutes)
        reminder.alarms.push_back(events::Alarm::at(*date));
    if (schedule.repeatRule)
        reminder.recurrences.push_back(recurrenceOf(schedule.repeatRule->startingOn(reminder.due->date)));
}

std::optional<events::Reminder> RemindersStore::lookup(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    events::CalendarKind kind = events::CalendarKind::Events;
    if (m_store->lookup(id, &kind) != events::Lookup::Found || kind != events::CalendarKind::Reminders)
        return std::nullopt;
    return m_store->reminder(id);
}

void RemindersStore::replaceItem(const events::Reminder &reminder)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item &i) { return i.id == reminder.id; });
    if (it == m_items.end())
        return;
    const Item fresh = makeItem(reminder);
    if (*it == fresh)
        return;
    *it = fresh;
    Q_EMIT itemsChanged();
}

std::optional<QString> RemindersStore::add(const QString &title, const Schedule &schedule, const std::optional<QString> &notes)
{
    if (!m_access || title.isEmpty())
        return std::nullopt;
    const auto list = m_store->defaultCalendar(events::CalendarKind::Reminders);
    if (!list)
        return std::nullopt;
    events::Reminder reminder;
    reminder.calendarId = list->id;
    reminder.title = title;
    reminder.notes = notes;
    apply(schedule, reminder);
    if (const events::Result saved = m_store->saveReminder(reminder); !saved) {
        platform::log(QString::fromUtf8("Дунмар: напоминание не сохранилось — ") + saved.error);
        return std::nullopt;
    }
    ++m_writes;
    m_items.prepend(makeItem(reminder));
    Q_EMIT itemsChanged();
    return reminder.id;
}

void RemindersStore::addPhrase(const QString &text)
{
    const auto parsed = ReminderPhrase::parse(text, Clock::instance().localNow());
    if (!m_access || parsed.title.isEmpty())
        return;
    const auto list = m_store->defaultCalendar(events::CalendarKind::Reminders);
    if (!list)
        return;
    events::Reminder reminder;
    reminder.calendarId = list->id;
    reminder.title = parsed.title;
    if (parsed.due) {
        reminder.due = dueOf(*parsed.due, parsed.hasTime);
        if (parsed.hasTime)
            reminder.alarms.push_back(events::Alarm::at(*parsed.due));
        if (parsed.repeatRule)
            reminder.recurrences.push_back(recurrenceOf(parsed.repeatRule->startingOn(reminder.due->date)));
    }
    if (const events::Result saved = m_store->saveReminder(reminder); !saved) {
        platform::log(QString::fromUtf8("Дунмар: напоминание не сохранилось — ") + saved.error);
        return;
    }
    ++m_writes;
    m_items.prepend(makeItem(reminder));
    Q_EMIT itemsChanged();
}

void RemindersStore::update(const Item &item, const Schedule &schedule)
{
    auto reminder = lookup(item.id);
    if (!reminder)
        return;
    apply(schedule, *reminder);
    if (const events::Result saved = m_store->saveReminder(*reminder); !saved) {
        platform::log(QString::fromUtf8("Дунмар: напоминание не обновилось — ") + saved.error);
        return;
    }
    ++m_writes;
    replaceItem(*reminder);
}

void RemindersStore::saveEdit(events::Reminder &reminder)
{
    if (const events::Result saved = m_store->saveReminder(reminder); !saved) {
        platform::log(QString::fromUtf8("Дунмар: напоминание не обновилось — ") + saved.error);
        return;
    }
    ++m_writes;
    replaceItem(reminder);
}

void RemindersStore::toggle(const Item &item)
{
    auto reminder = lookup(item.id);
    if (!reminder)
        return;
    reminder->completed = !reminder->completed;
    reminder->completionDate = reminder->completed ? std::optional(Clock::instance().now()) : std::nullopt;
    saveEdit(*reminder);
}

void RemindersStore::setNotes(const QString &id, const std::optional<QString> &notes)
{
    auto reminder = lookup(id);
    if (!reminder || reminder->notes == notes)
        return;
    reminder->notes = notes;
    saveEdit(*reminder);
}

void RemindersStore::rename(const Item &item, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed == item.title)
        return;
    auto reminder = lookup(item.id);
    if (!reminder)
        return;
    reminder->title = trimmed;
    saveEdit(*reminder);
}

void RemindersStore::move(const Item &item, const QString &listId)
{
    auto reminder = lookup(item.id);
    if (!reminder || !m_store->calendar(listId))
        return;
    reminder->calendarId = listId;
    saveEdit(*reminder);
}

void RemindersStore::remove(const QString &id)
{
    if (lookup(id)) {
        if (const events::Result removed = m_store->removeReminder(id); !removed) {
            platform::log(QString::fromUtf8("Дунмар: напоминание не удалилось — ") + removed.error);
            return;
        }
        ++m_writes;
    }
    const qsizetype before = m_items.size();
    m_items.removeIf([&](const Item &i) { return i.id == id; });
    if (m_items.size() != before)
        Q_EMIT itemsChanged();
}

void RemindersStore::togglePin(const Item &item)
{
    if (!m_pinned.remove(item.id))
        m_pinned.insert(item.id);
    m_settings->setValue(QString::fromLatin1(pinnedKey), QStringList(m_pinned.cbegin(), m_pinned.cend()));
    Q_EMIT pinnedChanged();
}

QList<RemindersStore::Item> RemindersStore::openItems() const
{
    QList<Item> out;
    for (const Item &i : m_items)
        if (!i.completed)
            out.push_back(i);
    return out;
}

int RemindersStore::openCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const Item &i) { return !i.completed; }));
}

QList<RemindersStore::Item> RemindersStore::doneToday() const
{
    QList<Item> out;
    for (const Item &i : m_items)
        if (i.completed)
            out.push_back(i);
    std::stable_sort(out.begin(), out.end(), [](const Item &a, const Item &b) {
        if (!b.completedAt)
            return a.completedAt.has_value();
        return a.completedAt && *a.completedAt > *b.completedAt;
    });
    return out;
}

std::optional<RemindersStore::Item> RemindersStore::item(const QString &id) const
{
    for (const Item &i : m_items)
        if (i.id == id)
            return i;
    return std::nullopt;
}

QList<RemindersStore::Section> RemindersStore::groups() const
{
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = Clock::instance().localNow().date();
    QList<Item> pinned, overdue, undated;
    std::map<QDate, QList<Item>> days;
    for (const Item &i : openItems()) {
        if (m_pinned.contains(i.id))
            pinned.push_back(i);
        else if (!i.due)
            undated.push_back(i);
        else if (const QDate d = i.due->toTimeZone(zone).date(); d < today)
            overdue.push_back(i);
        else
            days[d].push_back(i);
    }
    const auto byDue = [](QList<Item> &list) {
        std::stable_sort(list.begin(), list.end(), [](const Item &a, const Item &b) {
            if (!a.due)
                return false;
            return !b.due || *a.due < *b.due;
        });
    };
    QList<Section> out;
    byDue(pinned);
    if (!pinned.isEmpty())
        out.push_back({uiText("Закреплено"), pinned});
    byDue(overdue);
    if (!overdue.isEmpty())
        out.push_back({uiText("Просрочено"), overdue});
    for (auto &[day, list] : days) {
        byDue(list);
        out.push_back({TaskStore::dayHeading(day.startOfDay(zone)), list});
    }
    std::stable_sort(undated.begin(), undated.end(), [](const Item &a, const Item &b) {
        return a.title.normalized(QString::NormalizationForm_C).toUcs4() < b.title.normalized(QString::NormalizationForm_C).toUcs4();
    });
    if (!undated.isEmpty())
        out.push_back({uiText("Без срока"), undated});
    return out;
}

} // namespace dunmar
