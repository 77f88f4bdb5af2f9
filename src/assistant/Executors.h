#pragma once

#include "assistant/AgendaAnswer.h"
#include "assistant/AssistantReply.h"
#include "assistant/PersonCandidates.h"
#include "assistant/VoiceCommand.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the dispatcher asks of the areas, one interface per family of
// commands. An area that has not landed answers through its least form.
namespace dunmar::assistant {

class ReminderActions
{
public:
    virtual ~ReminderActions() = default;
    virtual AssistantReply addReminder(const QString &phrase, const QDateTime &now) = 0;
    // Offers the matching open reminders to cancel or to mark done.
    virtual AssistantReply findReminders(const QString &query, bool complete) = 0;
    virtual QString listText() = 0;
    virtual QList<AgendaData::Reminder> openReminders() = 0;
};

class TaskActions
{
public:
    virtual ~TaskActions() = default;
    virtual AssistantReply addTask(const QString &title, const std::optional<QDateTime> &due) = 0;
    // Offers the matching open tasks to mark done or to delete.
    virtual AssistantReply findTasks(const QString &query, bool complete) = 0;
    virtual QString listText() = 0;
    virtual QList<AgendaData::Task> agendaTasks() = 0;
};

class MeetingActions
{
public:
    virtual ~MeetingActions() = default;
    virtual AssistantReply createMeeting(const VoiceCommand &meeting) = 0;
    virtual AssistantReply cancelMeeting(const QStringList &people, const std::optional<QDateTime> &day) = 0;
    // The meeting found goes to the move's day and time: cancelled, then made
    // again there with its title, people, length and alarm; one undo.
    virtual AssistantReply moveMeeting(const VoiceCommand &move) = 0;
    virtual AssistantReply remindBeforeMeeting(const QStringList &people, qint64 minutes) = 0;
    virtual bool calendarAccess() = 0;
    virtual QList<AgendaData::Event> events(const QDateTime &from, const QDateTime &to) = 0;
};

// The dossier of acquaintances as the meeting commands use it.
class DossierActions
{
public:
    struct Resolved {
        QUuid id;
        QString name;
        // A new entry made for a new acquaintance.
        bool added = false;
    };
    virtual ~DossierActions() = default;
    virtual QList<PeopleSources::DossierEntry> entries() = 0;
    // The entry for the candidate taken (none: a new person named as spoken),
    // made or linked where needed.
    virtual Resolved resolve(const std::optional<PersonCandidate> &taken, const QString &spoken) = 0;
    virtual void remove(const QUuid &id) = 0;
};

class ScreenActions
{
public:
    virtual ~ScreenActions() = default;
    virtual AssistantReply openScreen(const QString &words) = 0;
};

// The families whose areas have not landed yet.
class LeastForms
{
public:
    virtual ~LeastForms() = default;
    virtual AssistantReply delegate(const QString &person, const QString &what);
    virtual AssistantReply addBoardCard(const QString &project, const QString &title);
    virtual AssistantReply computer(const QString &text);
    virtual AssistantReply startRecording(bool note);
    virtual QString listText(const QString &what);
    virtual QList<AgendaData::PlanTask> planTasks() { return {}; }
};

} // namespace dunmar::assistant
