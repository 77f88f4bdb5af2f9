#pragma once

#include "assistant/AgendaAnswer.h"
#include "assistant/AssistantReply.h"
#include "assistant/PersonCandidates.h"
#include "assistant/VoiceCommand.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

// What the dispatcher asks of the areas, one interface per family of
// commands.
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
    // The open task the move's words name goes to its day and time, with its
    // reminder; several named alike: the user says which.
    virtual AssistantReply moveTask(const VoiceCommand &move) = 0;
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

// Where a spoken name is looked for: the dossier, the team, the profile
// cards, the calendar's attendees, and the user's own account.
class PeopleFinder
{
public:
    virtual ~PeopleFinder() = default;
    virtual PeopleSources sources() = 0;
};

// Assignments handed to people.
class AssignmentActions
{
public:
    virtual ~AssignmentActions() = default;
    // The person settled (asked when the name is ambiguous), then the
    // assignments tab with its composer filled.
    virtual AssistantReply delegate(const QString &person, const QString &what) = 0;
    virtual QString listText() = 0;
    // The open ones due before today, in stored order, at most `most`.
    virtual QList<AgendaData::Overdue> overdue(qsizetype most) = 0;
};

class ProjectActions
{
public:
    virtual ~ProjectActions() = default;
    virtual AssistantReply addBoardCard(const QString &project, const QString &title) = 0;
    virtual QString listText() = 0;
};

// The dossier as a list answer.
class PeopleActions
{
public:
    virtual ~PeopleActions() = default;
    virtual QString listText() = 0;
};

// A voice note or a meeting recording started by a command.
class RecordingActions
{
public:
    virtual ~RecordingActions() = default;
    virtual QCoro::Task<AssistantReply> start(bool note) = 0;
};

// The tasks of the recorded meetings' plans.
class PlanActions
{
public:
    virtual ~PlanActions() = default;
    virtual QList<AgendaData::PlanTask> planTasks() = 0;
};

} // namespace dunmar::assistant
