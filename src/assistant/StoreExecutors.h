#pragma once

#include "assistant/Executors.h"
#include "assistant/Search.h"

#include <QMap>
#include <QPointer>

#include <memory>

namespace dunmar {
struct CalendarEvent;
class CalendarStore;
class MeetingStore;
class Navigation;
class PeopleStore;
class RemindersStore;
class TaskStore;
namespace events {
class EventStore;
}
} // namespace dunmar

namespace dunmar::assistant {

// Reminders over the reminders store.
class StoreReminders final : public ReminderActions
{
public:
    explicit StoreReminders(RemindersStore *store);
    AssistantReply addReminder(const QString &phrase, const QDateTime &now) override;
    AssistantReply findReminders(const QString &query, bool complete) override;
    QString listText() override;
    QList<AgendaData::Reminder> openReminders() override;

private:
    QPointer<RemindersStore> m_store;
    SearchKeyCache m_keys;
};

// Tasks over the task store.
class StoreTasks final : public TaskActions
{
public:
    explicit StoreTasks(TaskStore *store);
    AssistantReply addTask(const QString &title, const std::optional<QDateTime> &due) override;
    AssistantReply findTasks(const QString &query, bool complete) override;
    AssistantReply moveTask(const VoiceCommand &move) override;
    QString listText() override;
    QList<AgendaData::Task> agendaTasks() override;

private:
    AssistantReply moveOne(const QUuid &id, const VoiceCommand &move);
    QPointer<TaskStore> m_store;
    SearchKeyCache m_keys;
    SearchKeyCache m_rootKeys;
};

// The dossier over the people store.
class StoreDossier final : public DossierActions
{
public:
    explicit StoreDossier(PeopleStore *store);
    QList<PeopleSources::DossierEntry> entries() override;
    Resolved resolve(const std::optional<PersonCandidate> &taken, const QString &spoken) override;
    void remove(const QUuid &id) override;

private:
    Resolved made(const QString &name, const std::optional<QString> &account, bool added);
    QPointer<PeopleStore> m_store;
};

// The dossier listed.
class StorePeopleList final : public PeopleActions
{
public:
    static constexpr qsizetype listLines = 25;

    explicit StorePeopleList(PeopleStore *store);
    QString listText() override;

private:
    QPointer<PeopleStore> m_store;
};

// The plan tasks of the ready meetings, meeting by meeting in the store's order.
class StorePlanTasks final : public PlanActions
{
public:
    explicit StorePlanTasks(MeetingStore *store);
    QList<AgendaData::PlanTask> planTasks() override;

private:
    QPointer<MeetingStore> m_store;
};

// Meetings in the calendar. People are resolved against the dossier (new
// acquaintances added to it) and the calendar's attendees; without a
// dossier, against the attendees only.
class CalendarMeetings final : public MeetingActions
{
public:
    // With a finder, spoken names are also looked for among the team and the
    // profile cards.
    CalendarMeetings(CalendarStore *calendar, std::shared_ptr<events::EventStore> events,
                     std::shared_ptr<DossierActions> dossier = nullptr, std::shared_ptr<PeopleFinder> finder = nullptr);
    AssistantReply createMeeting(const VoiceCommand &meeting) override;
    AssistantReply cancelMeeting(const QStringList &people, const std::optional<QDateTime> &day) override;
    AssistantReply moveMeeting(const VoiceCommand &move) override;
    AssistantReply remindBeforeMeeting(const QStringList &people, qint64 minutes) override;
    bool calendarAccess() override;
    QList<AgendaData::Event> events(const QDateTime &from, const QDateTime &to) override;

    static QString lengthText(qint64 minutes);
    static QString leadTimeText(qint64 minutes);
    static QString attendeeName(const QString &name);

private:
    // `inherited`: people a meeting being re-made added; used again, they stay this one's.
    AssistantReply create(const VoiceCommand &meeting, const QMap<QString, QString> &picks,
                          const QList<DossierActions::Resolved> &inherited = {},
                          QList<DossierActions::Resolved> *addedOut = nullptr);
    std::optional<CalendarEvent> eventById(const QString &eventId) const;
    AssistantReply cancelOne(const QString &eventId);
    AssistantReply moveOne(const QString &eventId, const VoiceCommand &move);

    QPointer<CalendarStore> m_calendar;
    std::shared_ptr<events::EventStore> m_events;
    std::shared_ptr<DossierActions> m_dossier;
    std::shared_ptr<PeopleFinder> m_finder;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Screens through the navigation state.
class NavigationScreens final : public ScreenActions
{
public:
    explicit NavigationScreens(Navigation *nav);
    AssistantReply openScreen(const QString &words) override;

private:
    QPointer<Navigation> m_nav;
};

// The search of items by spoken words: scores of at least `least`, best
// first (stable), at most six offered, ticked from 0.6 within 0.01 of the best.
struct Scored {
    qsizetype index;
    double score;
};
QList<Scored> searchItems(const QString &query, const QStringList &texts, double least);
QList<Scored> searchItems(const QString &query, const QList<SearchKey> &keys, double least);
bool preselected(double score, double best);

} // namespace dunmar::assistant
