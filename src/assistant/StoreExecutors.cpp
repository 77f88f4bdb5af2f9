#include "assistant/StoreExecutors.h"

#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "assistant/PersonCandidates.h"
#include "assistant/Search.h"
#include "platform/Clock.h"
#include "platform/WallTime.h"
#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "platform/events/EventStore.h"
#include "reminders/CalendarStore.h"
#include "reminders/ReminderPhrase.h"
#include "reminders/RemindersStore.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskStore.h"

#include <QSet>

#include <algorithm>

namespace dunmar::assistant {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }
QString localeName() { return appLanguageIsEnglish() ? s("en_US") : s("ru_RU"); }
QString formatted(const char *pattern, const QDateTime &moment)
{
    return cachedDateFormatter(s(pattern), localeName(), false).format(moment, Clock::instance().timeZone());
}
QString longMoment(const QDateTime &moment) { return formatted("EEEE, d MMMM, H:mm", moment); }
// A due at the start of its day is a day without a time: no "0:00" for it.
bool dueHasTime(const QDateTime &due) { return due.toTimeZone(Clock::instance().timeZone()).time() != QTime(0, 0); }

AssistantReply reply(AssistantReply::Kind kind, const char *icon, QString title, QString detail = {})
{
    auto r = AssistantReply::make(kind, std::move(title), std::move(detail));
    r.icon = s(icon);
    return r;
}

// An event's stored bytes, to tell whether it changed since.
std::optional<QByteArray> eventBytes(const events::EventStore *events, const QString &id)
{
    const auto snapshot = events ? events->snapshot(id) : std::nullopt;
    if (!snapshot)
        return std::nullopt;
    return snapshot->bytes;
}

} // namespace

QList<Scored> searchItems(const QString &query, const QList<SearchKey> &keys, double least)
{
    QList<Scored> out;
    const SearchQuery words(query);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const double score = words.score(keys[i]);
        if (score >= least)
            out.append({i, score});
    }
    std::stable_sort(out.begin(), out.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    return out;
}

QList<Scored> searchItems(const QString &query, const QStringList &texts, double least)
{
    QList<SearchKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.append(SearchKey(text));
    return searchItems(query, keys, least);
}

bool preselected(double score, double best) { return score >= 0.6 && score >= best - 0.01; }

StoreReminders::StoreReminders(RemindersStore *store) : m_store(store) {}
StoreTasks::StoreTasks(TaskStore *store) : m_store(store) {}
CalendarMeetings::CalendarMeetings(CalendarStore *calendar, std::shared_ptr<events::EventStore> events,
                                   std::shared_ptr<DossierActions> dossier, std::shared_ptr<PeopleFinder> finder)
    : m_calendar(calendar), m_events(std::move(events)), m_dossier(std::move(dossier)), m_finder(std::move(finder))
{
}
StoreDossier::StoreDossier(PeopleStore *store) : m_store(store) {}
StorePeopleList::StorePeopleList(PeopleStore *store) : m_store(store) {}
StorePlanTasks::StorePlanTasks(MeetingStore *store) : m_store(store) {}
NavigationScreens::NavigationScreens(Navigation *nav) : m_nav(nav) {}

// --- reminders ---------------------------------------------------------------

AssistantReply StoreReminders::addReminder(const QString &phrase, const QDateTime &now)
{
    if (!m_store || !m_store->access())
        return AssistantReply::failed(uiText("Разрешите Напоминания в настройках — и скажите ещё раз"));
    const auto parsed = ReminderPhrase::parse(phrase, now);
    QSet<QString> before;
    for (const auto &item : m_store->items())
        before.insert(item.id);
    m_store->addPhrase(phrase);
    std::optional<QString> created;
    for (const auto &item : m_store->items()) {
        if (!before.contains(item.id)) {
            created = item.id;
            break;
        }
    }
    // A save that failed is no reminder: never answer "Напомню …" for it.
    if (!created)
        return AssistantReply::failed(uiText("Напоминание не сохранилось"));
    QString detail = uiText("Без срока · в Напоминаниях");
    if (parsed.due)
        detail = uiText("Напомню %1").arg(momentInSentence(*parsed.due, parsed.hasTime));
    auto r = reply(AssistantReply::Kind::Done, "bell.badge", parsed.title, detail);
    QPointer<RemindersStore> store = m_store;
    const QString id = *created;
    r.undo = [store, id] {
        if (!store || !store->item(id))
            return false;
        store->remove(id);
        return !store->item(id);
    };
    return r;
}

AssistantReply StoreReminders::findReminders(const QString &query, bool complete)
{
    if (!m_store || !m_store->access())
        return AssistantReply::failed(uiText("Разрешите Напоминания в настройках"));
    const QList<ReminderItem> open = m_store->openItems();
    QStringList texts;
    for (const auto &item : open)
        texts.append(item.title + u' ' + item.notes.value_or(QString()));
    const auto found = searchItems(query, m_keys.keys(texts), 0.3);
    if (found.isEmpty())
        return AssistantReply::failed(uiText("Не нашёл напоминаний про «%1»").arg(query));
    auto r = reply(AssistantReply::Kind::Choose, "bell.slash",
                   complete ? uiText("Отметить сделанными?") : uiText("Какие напоминания отменить?"));
    r.confirm = complete ? uiText("Отметить") : uiText("Отменить выбранные");
    for (const Scored &hit : found.mid(0, 6)) {
        const auto &item = open[hit.index];
        const QString detail = item.due ? formatted(item.hasTime ? "EEEE, d MMMM, H:mm" : "EE, d MMM, H:mm", *item.due)
                                        : uiText("без срока");
        r.choices.append({item.id, item.title, detail, preselected(hit.score, found.first().score)});
    }
    QPointer<RemindersStore> store = m_store;
    r.apply = [store, complete](const QStringList &ids) -> QString {
        if (!store)
            return {};
        for (const QString &id : ids) {
            if (const auto item = store->item(id)) {
                if (complete)
                    store->toggle(*item);
                else
                    store->remove(id);
            }
        }
        return (complete ? uiText("Отмечено: %1") : uiText("Отменено напоминаний: %1")).arg(ids.size());
    };
    return r;
}

QList<AgendaData::Reminder> StoreReminders::openReminders()
{
    QList<AgendaData::Reminder> out;
    if (!m_store)
        return out;
    for (const auto &item : m_store->openItems())
        out.append({item.title, item.due, item.hasTime});
    return out;
}

QString StoreReminders::listText()
{
    if (!m_store)
        return uiText("Нет доступа к Напоминаниям — разрешите в настройках.");
    QList<ReminderItem> open = m_store->openItems();
    if (open.isEmpty())
        return m_store->access() ? uiText("Напоминаний нет.") : uiText("Нет доступа к Напоминаниям — разрешите в настройках.");
    std::stable_sort(open.begin(), open.end(), [](const ReminderItem &a, const ReminderItem &b) {
        if (a.due && b.due)
            return *a.due < *b.due;
        return a.due.has_value() && !b.due.has_value();
    });
    QStringList lines;
    for (const auto &item : open.mid(0, 20)) {
        QString line = s("• ") + item.title;
        if (item.due)
            line += s(" — ") + formatted(item.hasTime ? "EE, d MMM, H:mm" : "d MMMM yyyy", *item.due);
        lines.append(line);
    }
    return uiText("Напоминания (%1):\n").arg(open.size()) + lines.join(u'\n');
}

// --- tasks ---------------------------------------------------------------------

AssistantReply StoreTasks::addTask(const QString &title, const std::optional<QDateTime> &due)
{
    if (!m_store)
        return AssistantReply::failed(uiText("Не получилось"));
    TaskItem task;
    task.title = title;
    task.source = TaskItem::Source::Manual;
    task.sourceLabel = uiText("Дунмар");
    task.due = due ? dueLabel(*due) : uiText("Без срока");
    task.priority = TaskItem::Priority::Important;
    task.createdAt = Clock::instance().now();
    task.dueDate = due;
    task.isFresh = true;
    m_store->add({task});
    auto r = reply(AssistantReply::Kind::Done, "checkmark.square", title,
                   due ? uiText("Срок: %1").arg(formatted(dueHasTime(*due) ? "EE, d MMM, H:mm" : "EE, d MMM", *due))
                       : uiText("В задачах, без срока"));
    QPointer<TaskStore> store = m_store;
    const QUuid id = task.id;
    r.undo = [store, id] {
        if (!store)
            return false;
        const auto current = store->task(id);
        if (!current)
            return false;
        store->remove(*current);
        return !store->task(id);
    };
    return r;
}

AssistantReply StoreTasks::findTasks(const QString &query, bool complete)
{
    if (!m_store)
        return AssistantReply::failed(uiText("Не нашёл задач про «%1»").arg(query));
    const QList<TaskItem> open = m_store->openTasks();
    QStringList texts;
    for (const auto &task : open)
        texts.append(task.title + u' ' + task.note.value_or(QString()));
    const auto found = searchItems(query, m_keys.keys(texts), 0.3);
    if (found.isEmpty())
        return AssistantReply::failed(uiText("Не нашёл задач про «%1»").arg(query));
    auto r = complete ? reply(AssistantReply::Kind::Choose, "checkmark.circle", uiText("Какие задачи отметить сделанными?"))
                      : reply(AssistantReply::Kind::Choose, "trash", uiText("Какие задачи удалить?"));
    r.confirm = complete ? uiText("Отметить") : uiText("Удалить выбранные");
    for (const Scored &hit : found.mid(0, 6)) {
        const auto &task = open[hit.index];
        r.choices.append({task.id.toString(QUuid::WithoutBraces).toUpper(), task.title, task.due,
                          preselected(hit.score, found.first().score)});
    }
    QPointer<TaskStore> store = m_store;
    r.apply = [store, complete](const QStringList &ids) -> QString {
        if (!store)
            return {};
        for (const QString &id : ids) {
            const auto task = store->task(QUuid::fromString(id));
            if (!task)
                continue;
            if (!complete)
                store->remove(*task);
            else if (!task->done)
                store->toggle(task->id);
        }
        return (complete ? uiText("Сделано: %1") : uiText("Удалено задач: %1")).arg(ids.size());
    };
    return r;
}

AssistantReply StoreTasks::moveOne(const QUuid &id, const VoiceCommand &move)
{
    const auto task = m_store ? m_store->task(id) : std::nullopt;
    if (!task)
        return AssistantReply::failed(uiText("Не нашёл такую задачу"));
    const QTimeZone zone = Clock::instance().timeZone();
    const std::optional<QDateTime> was = task->resolvedDueDate();
    const QDate day = move.start.isValid() ? move.start.toTimeZone(zone).date()
                                           : (was ? was->toTimeZone(zone).date() : Clock::instance().now().toTimeZone(zone).date());
    std::optional<QTime> time;
    if (move.at)
        time = QTime(move.at->hour, move.at->minute);
    else if (was && dueHasTime(*was))
        time = was->toTimeZone(zone).time();
    QDateTime due = time ? wallTime(day, *time, zone) : day.startOfDay(zone);
    if (!due.isValid())
        due = day.startOfDay(zone);
    if (!m_store->setDue(id, due))
        return AssistantReply::failed(uiText("Не нашёл такую задачу"));
    auto r = reply(AssistantReply::Kind::Done, "calendar.badge.clock", uiText("Перенесена: %1").arg(task->title),
                   uiText("Срок: %1").arg(formatted(time ? "EE, d MMM, H:mm" : "EE, d MMM", due)));
    QPointer<TaskStore> store = m_store;
    const std::optional<QDateTime> before = task->dueDate;
    r.undo = [store, id, before, due] {
        if (!store)
            return false;
        const auto current = store->task(id);
        // Moved again since, or gone: nothing of this move is left to undo.
        if (!current || current->dueDate != due)
            return false;
        return store->setDue(id, before);
    };
    return r;
}

AssistantReply StoreTasks::moveTask(const VoiceCommand &move)
{
    if (!m_store)
        return AssistantReply::failed(uiText("Не нашёл задачу про «%1»").arg(move.text));
    const QList<TaskItem> open = m_store->openTasks();
    QStringList texts;
    for (const auto &task : open)
        texts.append(task.title + u' ' + task.note.value_or(QString()));
    const RootedQuery query(move.text);
    const QList<SearchKey> keys = m_rootKeys.keys(texts, withWordRoots);
    QList<Scored> found;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (const double score = query.score(keys[i]); score >= 0.5)
            found.append({i, score});
    }
    std::stable_sort(found.begin(), found.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    if (found.isEmpty())
        return AssistantReply::failed(uiText("Не нашёл задачу про «%1»").arg(move.text));
    const double best = found.first().score;
    const auto tied = std::count_if(found.cbegin(), found.cend(), [&](const Scored &hit) { return hit.score >= best - 0.01; });
    if (tied == 1 && best >= 0.6)
        return moveOne(open[found.first().index].id, move);
    // Several named alike, or none well: the user says which, the best ones ticked.
    auto r = reply(AssistantReply::Kind::Choose, "calendar.badge.clock", uiText("Какую задачу перенести?"));
    r.confirm = uiText("Перенести");
    for (const Scored &hit : found.mid(0, 6)) {
        const auto &task = open[hit.index];
        r.choices.append({task.id.toString(QUuid::WithoutBraces).toUpper(), task.title, task.due, preselected(hit.score, best)});
    }
    QPointer<TaskStore> store = m_store;
    r.apply = [this, store, move](const QStringList &ids) -> QString {
        if (!store)
            return {};
        int moved = 0;
        for (const QString &id : ids)
            moved += moveOne(QUuid::fromString(id), move).kind == AssistantReply::Kind::Done ? 1 : 0;
        return uiText("Перенесено задач: %1").arg(moved);
    };
    return r;
}

QString StoreTasks::listText()
{
    const QList<TaskItem> open = m_store ? m_store->openTasks() : QList<TaskItem>();
    if (open.isEmpty())
        return uiText("Открытых задач нет.");
    QStringList lines;
    for (const auto &task : open.mid(0, 20))
        lines.append(s("• ") + task.title + s(" — ") + task.due.toLower());
    return uiText("Задачи (%1):\n").arg(open.size()) + lines.join(u'\n');
}

QList<AgendaData::Task> StoreTasks::agendaTasks()
{
    QList<AgendaData::Task> out;
    if (!m_store)
        return out;
    for (const auto &task : m_store->tasks())
        out.append({task.title, task.done, task.dueDate});
    return out;
}

// --- the dossier -----------------------------------------------------------------

QList<PeopleSources::DossierEntry> StoreDossier::entries()
{
    QList<PeopleSources::DossierEntry> out;
    if (!m_store)
        return out;
    for (const Person &p : m_store->people())
        out.append({p.id, p.name, p.account});
    return out;
}

DossierActions::Resolved StoreDossier::made(const QString &name, const std::optional<QString> &account, bool added)
{
    Person person;
    person.id = QUuid::createUuid();
    person.name = name;
    person.account = account;
    person.createdAt = Clock::instance().now();
    if (m_store)
        m_store->insertFront(person);
    return {person.id, person.name, added && m_store};
}

DossierActions::Resolved StoreDossier::resolve(const std::optional<PersonCandidate> &taken, const QString &spoken)
{
    if (!taken)
        return made(spoken.trimmed(), std::nullopt, true);
    if (!m_store)
        return {QUuid(), taken->name, false};
    if (taken->personID) {
        if (auto entry = m_store->findByID(*taken->personID)) {
            if (!entry->account && taken->account) {
                entry->account = taken->account;
                m_store->update(*entry);
            }
            return {entry->id, entry->name, false};
        }
    }
    if (taken->account) {
        if (const auto entry = m_store->findByAccount(*taken->account))
            return {entry->id, entry->name, false};
        const QString key = nameKey(taken->name);
        for (Person entry : m_store->people()) {
            if (!entry.account && nameKey(entry.name) == key) {
                entry.account = taken->account;
                m_store->update(entry);
                return {entry.id, entry.name, false};
            }
        }
        // An account holder is no new acquaintance: an undo leaves the entry.
        return made(taken->name, taken->account, false);
    }
    if (const auto entry = m_store->findByName(taken->name))
        return {entry->id, entry->name, false};
    return made(taken->name, std::nullopt, true);
}

void StoreDossier::remove(const QUuid &id)
{
    if (m_store && !id.isNull())
        m_store->remove(id);
}

QString StorePeopleList::listText()
{
    if (!m_store || m_store->people().isEmpty())
        return uiText("Знакомых пока нет.");
    QStringList lines;
    for (const Person &p : m_store->people().mid(0, listLines)) {
        const QString subtitle = p.subtitle();
        lines.append(s("• ") + p.name + (subtitle.isEmpty() ? QString() : s(" — ") + subtitle));
    }
    return uiText("Люди (%1):\n").arg(m_store->count()) + lines.join(u'\n');
}

// --- meeting plans ---------------------------------------------------------------

QList<AgendaData::PlanTask> StorePlanTasks::planTasks()
{
    QList<AgendaData::PlanTask> out;
    if (!m_store)
        return out;
    for (const Meeting &m : m_store->meetings()) {
        if (m.status != Meeting::Status::Ready)
            continue;
        for (const auto &stage : m.stages) {
            for (const PlanTask &task : stage.tasks) {
                if (!task.done && task.due)
                    out.append({task.title, m.title, task.done, task.due});
            }
        }
    }
    return out;
}

// --- meetings ------------------------------------------------------------------

QString CalendarMeetings::lengthText(qint64 minutes)
{
    if (minutes == 60)
        return uiText("час");
    if (minutes > 60) {
        const qint64 rest = minutes % 60;
        QString out = uiText("%1 ч").arg(minutes / 60);
        if (rest)
            out += u' ' + uiText("%1 мин").arg(rest);
        return out;
    }
    return uiText("%1 мин").arg(minutes);
}

QString CalendarMeetings::leadTimeText(qint64 m)
{
    if (m % 1440 == 0)
        return QString::number(m / 1440) + u' ' + pluralForm(m / 1440, "день", "дня", "дней");
    if (m % 60 != 0)
        return uiText("%1 мин").arg(m);
    return QString::number(m / 60) + u' ' + pluralForm(m / 60, "час", "часа", "часов");
}

QString CalendarMeetings::attendeeName(const QString &name)
{
    QString kept;
    for (const QChar c : name) {
        if (c.isLetter() || c == u' ' || c == u'-' || c == u'.')
            kept += c;
    }
    return kept.simplified();
}

bool CalendarMeetings::calendarAccess() { return m_calendar && m_calendar->access(); }

QList<AgendaData::Event> CalendarMeetings::events(const QDateTime &from, const QDateTime &to)
{
    QList<AgendaData::Event> out;
    if (!calendarAccess())
        return out;
    for (const auto &e : m_calendar->events(from, to))
        out.append({e.title, e.start, e.isAllDay, e.people});
    return out;
}

AssistantReply CalendarMeetings::createMeeting(const VoiceCommand &meeting) { return create(meeting, {}); }

AssistantReply CalendarMeetings::create(const VoiceCommand &meeting, const QMap<QString, QString> &picks,
                                        const QList<DossierActions::Resolved> &inherited,
                                        QList<DossierActions::Resolved> *addedOut)
{
    if (!calendarAccess()) {
        if (m_calendar)
            m_calendar->requestAccess();
        return AssistantReply::failed(uiText("Разрешите Календарь — и скажите ещё раз"));
    }
    const QDateTime now = Clock::instance().now();
    QStringList attendees;
    for (const auto &e : m_calendar->events(now.addDays(-60), now.addDays(60)))
        attendees.append(e.people);
    PeopleSources sources;
    if (m_finder)
        sources = m_finder->sources();
    else if (m_dossier)
        sources.dossier = m_dossier->entries();
    sources.calendarAccess = true;
    sources.calendarAttendees = attendees;

    // Who each spoken name is; a question first when a name is ambiguous.
    QList<std::optional<PersonCandidate>> takenPeople;
    std::optional<PersonCandidate> firstTaken;
    QList<PersonCandidate> firstCandidates;
    for (qsizetype i = 0; i < meeting.people.size(); ++i) {
        const QString &spoken = meeting.people[i];
        const auto candidates = personCandidates(spoken, sources);
        std::optional<PersonCandidate> taken;
        if (picks.contains(spoken)) {
            for (const auto &c : candidates) {
                if (c.id() == picks.value(spoken)) {
                    taken = c;
                    break;
                }
            }
        } else if (candidates.size() >= 2) {
            std::weak_ptr<bool> alive = m_alive;
            return personPickReply(spoken, candidates, [this, alive, meeting, picks, spoken, inherited](const QString &id) {
                if (alive.expired())
                    return AssistantReply::failed(uiText("Не получилось"));
                auto more = picks;
                more.insert(spoken, id);
                return create(meeting, more, inherited, nullptr);
            });
        } else if (!candidates.isEmpty()) {
            taken = candidates.first();
        }
        if (i == 0) {
            firstTaken = taken;
            firstCandidates = candidates;
        }
        takenPeople.append(taken);
    }

    // The dossier entries, new acquaintances added.
    QStringList names;
    QList<DossierActions::Resolved> added;
    for (qsizetype i = 0; i < meeting.people.size(); ++i) {
        const auto &taken = takenPeople[i];
        if (!m_dossier) {
            names.append(attendeeName(taken ? taken->name : meeting.people[i]));
            continue;
        }
        const auto entry = m_dossier->resolve(taken, meeting.people[i]);
        names.append(attendeeName(taken ? taken->name : entry.name));
        const bool reused = std::any_of(inherited.cbegin(), inherited.cend(),
                                        [&](const DossierActions::Resolved &r) { return r.id == entry.id; });
        if (entry.added || reused)
            added.append({entry.id, entry.name, true});
    }
    std::weak_ptr<DossierActions> dossier = m_dossier;
    auto removeAdded = [dossier](const QList<DossierActions::Resolved> &people) {
        if (const auto d = dossier.lock()) {
            for (const auto &p : people)
                d->remove(p.id);
        }
    };

    const auto saved = m_calendar->addEvent(meeting.title, meeting.start, meeting.minutes, names, std::nullopt, std::nullopt,
                                            meeting.remindBefore);
    if (!saved) {
        removeAdded(added);
        return AssistantReply::failed(uiText("Встреча не сохранилась — нет доступа к Календарю"));
    }
    QString detail = longMoment(saved->start) + s(" · ") + lengthText(meeting.minutes) + uiText(" · в Календаре");
    if (meeting.remindBefore)
        detail += uiText(" · напомню за %1").arg(leadTimeText(*meeting.remindBefore));
    if (!added.isEmpty()) {
        QStringList addedNames;
        for (const auto &p : added)
            addedNames.append(p.name);
        detail += u'\n' + uiText("Добавил в знакомства: %1").arg(addedNames.join(s(", ")));
    }
    if (addedOut)
        *addedOut = added;
    auto r = reply(AssistantReply::Kind::Done, "calendar.badge.checkmark", meeting.title, detail);
    std::weak_ptr<bool> alive = m_alive;
    QPointer<CalendarStore> calendar = m_calendar;
    const QString eventId = saved->id;
    std::weak_ptr<events::EventStore> store = m_events;
    const std::optional<QByteArray> made = eventBytes(m_events.get(), eventId);
    r.undo = [alive, calendar, store, eventId, made, added, removeAdded] {
        const auto events = store.lock();
        // Changed since, or gone: the meeting is no longer this one's to take back.
        if (alive.expired() || !calendar || !events || !made || eventBytes(events.get(), eventId) != made)
            return false;
        calendar->removeEvent(eventId);
        if (events->snapshot(eventId))
            return false;
        removeAdded(added);
        return true;
    };
    if (!meeting.people.isEmpty() && firstTaken) {
        r.who = AssistantReply::PersonPick{firstTaken->id(), firstTaken->name, firstTaken->account, firstTaken->sourceText()};
        for (const auto &c : firstCandidates)
            r.whoOptions.append({c.id(), c.name, c.account, c.sourceText()});
        const QString first = meeting.people.first();
        r.pickPerson = [this, alive, calendar, meeting, picks, first, eventId, added, removeAdded](const QString &id) {
            if (alive.expired() || !calendar)
                return AssistantReply::failed(uiText("Не получилось"));
            auto more = picks;
            more.insert(first, id);
            // The new meeting is saved before the old one goes, so a failed
            // save never loses the meeting; people it uses again stay.
            QList<DossierActions::Resolved> kept;
            AssistantReply remade = create(meeting, more, added, &kept);
            if (remade.kind == AssistantReply::Kind::Done) {
                calendar->removeEvent(eventId);
                QList<DossierActions::Resolved> unused;
                for (const auto &p : added) {
                    if (std::none_of(kept.cbegin(), kept.cend(), [&](const DossierActions::Resolved &k) { return k.id == p.id; }))
                        unused.append(p);
                }
                removeAdded(unused);
            }
            return remade;
        };
    }
    return r;
}

std::optional<CalendarEvent> CalendarMeetings::eventById(const QString &eventId) const
{
    const QDateTime now = Clock::instance().now();
    for (const auto &e : m_calendar->events(now.addDays(-1), now.addDays(400))) {
        if (e.id == eventId)
            return e;
    }
    return std::nullopt;
}

AssistantReply CalendarMeetings::cancelOne(const QString &eventId)
{
    const std::optional<CalendarEvent> event = eventById(eventId);
    const auto snapshot = m_events ? m_events->snapshot(eventId) : std::nullopt;
    if (!event || !snapshot)
        return AssistantReply::failed(uiText("Не нашёл такую встречу на ближайшую неделю"));
    m_calendar->removeEvent(eventId);
    if (m_events->snapshot(eventId) && m_events->snapshot(eventId)->bytes == snapshot->bytes)
        return AssistantReply::failed(uiText("Не получилось отменить встречу"));
    auto r = reply(AssistantReply::Kind::Done, "calendar.badge.minus", uiText("Отменена: %1").arg(event->title),
                   longMoment(event->start));
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<events::EventStore> store = m_events;
    QPointer<CalendarStore> calendar = m_calendar;
    r.undo = [alive, store, calendar, snapshot = *snapshot] {
        const auto events = store.lock();
        if (alive.expired() || !events)
            return false;
        const bool ok = bool(events->restore(snapshot));
        if (ok && calendar)
            calendar->refresh();
        return ok;
    };
    return r;
}

AssistantReply CalendarMeetings::cancelMeeting(const QStringList &people, const std::optional<QDateTime> &day)
{
    if (!calendarAccess())
        return AssistantReply::failed(uiText("Разрешите Календарь — и скажите ещё раз"));
    m_calendar->refresh();
    const auto found = m_calendar->findEvents(people, day);
    if (found.isEmpty())
        return AssistantReply::failed(uiText("Не нашёл такую встречу на ближайшую неделю"));
    if (found.size() == 1)
        return cancelOne(found.first().id);
    // Several match: the user says which, none ticked.
    auto r = reply(AssistantReply::Kind::Choose, "calendar.badge.minus", uiText("Какую встречу отменить?"));
    r.confirm = uiText("Отменить выбранные");
    for (const auto &e : found.mid(0, 6))
        r.choices.append({e.id, e.title, longMoment(e.start), false});
    std::weak_ptr<bool> alive = m_alive;
    r.apply = [this, alive](const QStringList &ids) -> QString {
        if (alive.expired())
            return {};
        int cancelled = 0;
        for (const QString &id : ids)
            cancelled += cancelOne(id).kind == AssistantReply::Kind::Done ? 1 : 0;
        return uiText("Отменено встреч: %1").arg(cancelled);
    };
    return r;
}

namespace {

// The lines of an event's notes the calendar did not write itself.
std::optional<QString> ownNotes(const std::optional<QString> &notes)
{
    if (!notes)
        return std::nullopt;
    QStringList kept;
    for (const QString &line : notes->split(u'\n')) {
        if (line.startsWith(s("Участники:")) || line.startsWith(s("Participants:")) || line == s("Назначено в Дунмаре")
            || line == uiText("Назначено в Дунмаре"))
            continue;
        kept.append(line);
    }
    const QString text = kept.join(u'\n').trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

AssistantReply CalendarMeetings::moveOne(const QString &eventId, const VoiceCommand &move)
{
    const std::optional<CalendarEvent> event = eventById(eventId);
    if (!event)
        return AssistantReply::failed(uiText("Не нашёл такую встречу"));
    const QTimeZone zone = Clock::instance().timeZone();
    const QDateTime was = event->start.toTimeZone(zone);
    const QDate day = move.start.isValid() ? move.start.toTimeZone(zone).date() : was.date();
    const QTime time = move.at ? QTime(move.at->hour, move.at->minute) : QTime(was.time().hour(), was.time().minute());
    QDateTime start = wallTime(day, time, zone);
    if (!start.isValid())
        start = day.startOfDay(zone);
    const qint64 minutes = event->start.secsTo(event->end) / 60;
    // The alarm it had beside the fixed one, which the calendar adds again.
    std::optional<qint64> lead;
    if (const auto full = m_events ? m_events->event(eventId) : std::nullopt) {
        for (const events::Alarm &alarm : full->alarms) {
            if (!alarm.absolute && alarm.offsetSeconds < 0 && alarm.offsetSeconds != -15 * 60) {
                lead = -alarm.offsetSeconds / 60;
                break;
            }
        }
    }

    // The two steps of a move: the match cancelled, then made again at the new time.
    const AssistantReply cancelled = cancelOne(eventId);
    if (cancelled.kind != AssistantReply::Kind::Done)
        return cancelled;
    const auto saved = m_calendar->addEvent(event->title, start, minutes, event->people, event->location,
                                            ownNotes(event->notes), lead);
    if (!saved) {
        if (cancelled.undo)
            cancelled.undo();
        return AssistantReply::failed(uiText("Встреча не сохранилась — нет доступа к Календарю"));
    }
    auto r = reply(AssistantReply::Kind::Done, "calendar.badge.clock", uiText("Перенесена: %1").arg(event->title),
                   longMoment(saved->start) + s(" · ") + lengthText(minutes) + uiText(" · в Календаре"));
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<events::EventStore> store = m_events;
    QPointer<CalendarStore> calendar = m_calendar;
    const QString movedId = saved->id;
    const auto bringBack = cancelled.undo;
    const std::optional<QByteArray> moved = eventBytes(m_events.get(), movedId);
    r.undo = [alive, store, calendar, movedId, moved, bringBack] {
        const auto events = store.lock();
        // Changed again since, or gone: the undo leaves both meetings as they are.
        if (alive.expired() || !calendar || !events || !moved || eventBytes(events.get(), movedId) != moved)
            return false;
        calendar->removeEvent(movedId);
        if (events->snapshot(movedId))
            return false;
        return bringBack && bringBack();
    };
    return r;
}

AssistantReply CalendarMeetings::moveMeeting(const VoiceCommand &move)
{
    if (!calendarAccess())
        return AssistantReply::failed(uiText("Разрешите Календарь — и скажите ещё раз"));
    m_calendar->refresh();
    const auto found = m_calendar->findEvents(move.people, move.day);
    if (found.isEmpty())
        return AssistantReply::failed(uiText("Не нашёл такую встречу"));
    if (found.size() == 1)
        return moveOne(found.first().id, move);
    // Several match: the user says which, none ticked.
    auto r = reply(AssistantReply::Kind::Choose, "calendar.badge.clock", uiText("Какую встречу перенести?"));
    r.confirm = uiText("Перенести");
    for (const auto &e : found.mid(0, 6))
        r.choices.append({e.id, e.title, longMoment(e.start), false});
    std::weak_ptr<bool> alive = m_alive;
    r.apply = [this, alive, move](const QStringList &ids) -> QString {
        if (alive.expired())
            return {};
        int moved = 0;
        for (const QString &id : ids)
            moved += moveOne(id, move).kind == AssistantReply::Kind::Done ? 1 : 0;
        return uiText("Перенесено встреч: %1").arg(moved);
    };
    return r;
}

AssistantReply CalendarMeetings::remindBeforeMeeting(const QStringList &people, qint64 minutes)
{
    if (!calendarAccess())
        return AssistantReply::failed(uiText("Разрешите Календарь — и скажите ещё раз"));
    m_calendar->refresh();
    const auto found = m_calendar->findEvents(people);
    if (found.isEmpty())
        return AssistantReply::failed(uiText("Не нашёл такую встречу на ближайшую неделю"));
    const auto &event = found.first();
    if (!m_calendar->addAlarm(event.id, minutes))
        return AssistantReply::failed(uiText("Напоминание не сохранилось"));
    return reply(AssistantReply::Kind::Done, "bell.badge", event.title,
                 uiText("Напомню за %1 — %2").arg(leadTimeText(minutes), longMoment(event.start.addSecs(-minutes * 60))));
}

// --- screens ---------------------------------------------------------------------

AssistantReply NavigationScreens::openScreen(const QString &words)
{
    if (!m_nav)
        return AssistantReply::failed(uiText("Не получилось"));
    const QString t = words.toLower();
    auto starts = [&](std::initializer_list<const char *> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const char *p) { return t.startsWith(s(p)); });
    };
    auto has = [&](std::initializer_list<const char *> parts) {
        return std::any_of(parts.begin(), parts.end(), [&](const char *p) { return t.contains(s(p)); });
    };
    bool opened = false;
    if (starts({"настрой", "setting", "preferences"}) || has({"компьютер", "лайт", "computer", "lite"})) {
        m_nav->setScreen(AppScreen::of(AppScreen::Kind::Settings));
        opened = true;
    } else {
        std::optional<AppTab::Value> tab;
        std::optional<bool> projects;
        if (starts({"задач", "проект", "доск", "наград"})) {
            tab = AppTab::Value::Tasks;
            projects = starts({"проект", "доск"});
        } else if (starts({"план", "совещ"})) {
            tab = AppTab::Value::Plans;
        } else if (starts({"поруч", "люд", "знаком"})) {
            tab = AppTab::Value::Team;
        } else if (starts({"напомин"})) {
            tab = AppTab::Value::Reminders;
        } else if (starts({"task", "to-do", "todo", "project", "board", "reward", "award"})) {
            tab = AppTab::Value::Tasks;
            projects = starts({"project", "board"});
        } else if (starts({"plan", "meeting"})) {
            tab = AppTab::Value::Plans;
        } else if (starts({"delegat", "assignment", "people", "contact", "team"})) {
            tab = AppTab::Value::Team;
        } else if (starts({"reminder"})) {
            tab = AppTab::Value::Reminders;
        }
        if (tab) {
            m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
            m_nav->setTab(*tab);
            if (projects)
                m_nav->setShowProjects(*projects);
            opened = true;
        }
    }
    if (starts({"сообщ", "чат", "message", "chat"})) {
        m_nav->setChatOpen(true);
        opened = true;
    }
    if (starts({"сводк", "брифинг", "brief", "summary", "daily summary"})) {
        m_nav->setBriefingOpen(true);
        opened = true;
    }
    if (has({"лайт", "lite"}))
        m_nav->setOpenLite(true);
    // A page nothing offers is not answered "Открываю".
    if (!opened)
        return AssistantReply::failed(uiText("Такого раздела нет"));
    return reply(AssistantReply::Kind::Left, "checkmark", uiText("Открываю"));
}

} // namespace dunmar::assistant
