#pragma once

#include "cloud/CloudRecords.h"
#include "meetings/Meeting.h"
#include "team/Delegation.h"
#include "team/Recipient.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DelegationFlow;
class MeetingStore;
class Navigation;
class TaskStore;
class TeamMembers;
class TeamStore;

// What is being assigned: one plan task, or several of one meeting. The
// first selected task is shown; `more` are the others.
struct AssignTarget {
    QUuid meetingID;
    QUuid taskID;
    QList<QUuid> more;
    bool operator==(const AssignTarget &) const = default;
};

// The assignment sheet of a meeting's plan: the recipient, the due day,
// the assigned state of a task already handed out, and the three endings.
// open() starts a presentation; closed() ends it (the host takes it away).
class AssignSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_MOC_INCLUDE("tasks/TaskStore.h")
    Q_MOC_INCLUDE("team/DelegationFlow.h")
    Q_MOC_INCLUDE("team/TeamMembers.h")
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY changed)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY changed)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY changed)
    Q_PROPERTY(dunmar::DelegationFlow *flow READ flow WRITE setFlow NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(dunmar::TeamMembers *members READ members WRITE setMembers NOTIFY changed)
    // Content states.
    Q_PROPERTY(bool hasTask READ hasTask NOTIFY changed)
    Q_PROPERTY(bool batch READ isBatch NOTIFY changed)
    Q_PROPERTY(bool assigned READ assigned NOTIFY changed)
    // Header.
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList batchTitles READ batchTitles NOTIFY changed)
    Q_PROPERTY(QString meetingLine READ meetingLine NOTIFY changed)
    // Recipient.
    Q_PROPERTY(QString who READ who WRITE setWho NOTIFY changed)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY changed)
    Q_PROPERTY(bool mine READ mine NOTIFY changed)
    Q_PROPERTY(bool canAssign READ canAssign NOTIFY changed)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(QString channelText READ channelText NOTIFY changed)
    Q_PROPERTY(QVariantMap workNote READ workNote NOTIFY changed)
    // Due day.
    Q_PROPERTY(QVariantList dueOptions READ dueOptions NOTIFY changed)
    Q_PROPERTY(bool ownDues READ ownDues NOTIFY changed)
    Q_PROPERTY(QString calendarLabel READ calendarLabel NOTIFY changed)
    Q_PROPERTY(bool calendarOn READ calendarOn NOTIFY changed)
    Q_PROPERTY(bool calendarOpen READ calendarOpen NOTIFY changed)
    Q_PROPERTY(bool large READ large NOTIFY changed)
    Q_PROPERTY(QDateTime month READ month NOTIFY changed)
    Q_PROPERTY(QDateTime due READ dueValue NOTIFY changed)
    // Assigned state.
    Q_PROPERTY(QString assignedLine READ assignedLine NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool statusHighlight READ statusHighlight NOTIFY changed)
    Q_PROPERTY(QString assignedInitial READ assignedInitial NOTIFY changed)
    Q_PROPERTY(bool canSendAgain READ canSendAgain NOTIFY changed)
public:
    explicit AssignSheetModel(QObject *parent = nullptr);
    ~AssignSheetModel() override;

    MeetingStore *meetings() const;
    void setMeetings(MeetingStore *meetings);
    TeamStore *team() const;
    void setTeam(TeamStore *team);
    TaskStore *tasks() const;
    void setTasks(TaskStore *tasks);
    DelegationFlow *flow() const;
    void setFlow(DelegationFlow *flow);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    TeamMembers *members() const;
    void setMembers(TeamMembers *members);

    // A new presentation for a target: the state starts afresh and the
    // showing steps run (the plan's due day, the owner as recipient).
    void open(const AssignTarget &target);
    // From QML: ids as text; `more` may be empty.
    Q_INVOKABLE void open(const QString &meetingId, const QString &taskId, const QStringList &more);
    const AssignTarget &target() const { return m_target; }

    std::optional<PlanTask> task() const;
    QList<PlanTask> batch() const;
    bool hasTask() const { return task().has_value(); }
    bool isBatch() const { return !m_target.more.isEmpty(); }
    bool assigned() const;
    std::optional<Delegation> assignment() const;

    QString label() const;
    QString title() const;
    QStringList batchTitles() const;
    QString meetingLine() const;

    QString who() const { return m_recipient.who(); }
    void setWho(const QString &who);
    std::optional<QString> phone() const { return m_recipient.phone(); }
    QString phoneText() const;
    bool mine() const { return m_mine; }
    bool canAssign() const;
    QStringList suggestions() const;
    QString channelText() const;
    // {"symbol", "text"}, empty when there is no note.
    QVariantMap workNote() const;

    QVariantList dueOptions() const;
    bool ownDues() const { return m_ownDues; }
    QString calendarLabel() const;
    bool calendarOn() const;
    bool calendarOpen() const { return m_calendarOpen; }
    bool large() const { return m_large; }
    QDateTime month() const { return m_month; }
    std::optional<QDateTime> due() const { return m_due; }
    QDateTime dueValue() const { return m_due.value_or(QDateTime()); }

    QString assignedLine() const;
    QString statusLine() const;
    bool statusHighlight() const;
    QString assignedInitial() const;
    bool canSendAgain() const;

    Q_INVOKABLE void toggleMine();
    Q_INVOKABLE void chooseName(const QString &name);
    Q_INVOKABLE void contactPicked(const QString &name, const QString &phone);
    Q_INVOKABLE void chooseAsInPlan();
    Q_INVOKABLE void chooseOption(int index);
    Q_INVOKABLE void toggleCalendar();
    Q_INVOKABLE void pickDay(const QDateTime &day);
    Q_INVOKABLE void takeMyself();
    // "Только записать" (false) and "Поручить" (true); false when nothing happened.
    Q_INVOKABLE bool assign(bool send);
    Q_INVOKABLE void cancelAssignment();
    Q_INVOKABLE void sendAgain();

    // The note that travels with an assignment: the detail, then the turn
    // the task came from, quoted and cut at 220 characters.
    static std::optional<QString> taskNote(const PlanTask &task, const Meeting &meeting);
    // "ЗАДАЧУ", "ЗАДАЧИ", "ЗАДАЧ" for n.
    static QString batchWord(qint64 n, bool english);
    struct DueOption { QString label; std::optional<QDateTime> date; };
    static QList<DueOption> dueOptionsFor(const std::optional<QDateTime> &planDue, const QDateTime &now);
    static bool sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

    // The delay of a sent single assignment after the sheet began to close.
    static constexpr qint64 sendDelayMs = 450;

Q_SIGNALS:
    void changed();
    // The presentation ended: the host takes the sheet away.
    void closed();
    // The plan's multiple selection is over.
    void selectionEnded();

private:
    std::optional<Meeting> meeting() const;
    std::optional<cloud::Member> matchingMember() const;
    std::optional<QDateTime> effectiveDue(const PlanTask &task) const;
    void close();

    QPointer<MeetingStore> m_meetings;
    QPointer<TeamStore> m_team;
    QPointer<TaskStore> m_tasks;
    QPointer<DelegationFlow> m_flow;
    QPointer<Navigation> m_nav;
    QPointer<TeamMembers> m_members;
    AssignTarget m_target;
    Recipient m_recipient;
    std::optional<QDateTime> m_due;
    QDateTime m_month;
    bool m_mine = false;
    bool m_ownDues = true;
    bool m_calendarOpen = false;
    bool m_large = false;
};

} // namespace dunmar
