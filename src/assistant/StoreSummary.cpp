#include "assistant/StoreSummary.h"

#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "projects/ProjectStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

namespace dunmar::assistant {

namespace {

// What the summary shows of each list at most; the reminders are sorted by
// due date first, so all of them are read.
constexpr qsizetype taskLines = 25;
constexpr qsizetype assignmentLines = 20;
constexpr qsizetype projectLines = 8;
constexpr qsizetype meetingLines = 8;

} // namespace

AssistantPrompt::SummaryData summaryData(const SummaryStores &stores)
{
    AssistantPrompt::SummaryData d;
    if (stores.reminders) {
        for (const auto &item : stores.reminders->openItems())
            d.reminders.append({item.title, item.due});
    }
    if (stores.tasks) {
        for (const auto &task : stores.tasks->tasks()) {
            if (d.tasks.size() == taskLines)
                break;
            if (!task.done)
                d.tasks.append({task.title, task.due});
        }
    }
    if (stores.team) {
        const Clock &clock = Clock::instance();
        const QDate today = clock.localNow().date();
        const QTimeZone zone = clock.timeZone();
        for (const Delegation &a : stores.team->items()) {
            if (d.assignments.size() == assignmentLines)
                break;
            if (!a.done)
                d.assignments.append({a.person, a.title, a.state, a.isOverdue(today, zone)});
        }
    }
    if (stores.projects) {
        for (const Project &p : stores.projects->projects()) {
            if (d.projects.size() == projectLines)
                break;
            if (p.isArchived())
                continue;
            AssistantPrompt::SummaryData::Project project{p.name, p.columns, {}};
            for (const Project::Card &c : p.cards)
                project.cards.append({int(c.column), c.title});
            d.projects.append(project);
        }
    }
    if (stores.meetings) {
        for (const auto &meeting : stores.meetings->meetings()) {
            if (d.meetings.size() == meetingLines)
                break;
            if (meeting.status == Meeting::Status::Ready)
                d.meetings.append({meeting.title, meeting.createdAt, int(meeting.questions.size())});
        }
    }
    d.liteDownloaded = stores.liteDownloaded;
    d.team = stores.teamName;
    return d;
}

QList<AskContext::Assignment> askAssignments(const TeamStore *team)
{
    QList<AskContext::Assignment> out;
    if (!team)
        return out;
    out.reserve(team->items().size());
    for (const Delegation &d : team->items())
        out.append({d.title, d.person, d.due, d.done, d.sentAt, d.state});
    return out;
}

QStringList knownNamesOf(const PeopleStore *people, const TeamMembers *members, const TeamStore *team)
{
    QList<std::pair<QString, bool>> others;
    if (members) {
        for (const cloud::Member &m : members->members())
            others.append({m.name, m.me});
    }
    return AssistantPrompt::knownNames(people ? people->names() : QStringList(), others,
                                       team ? team->frequentNames() : QStringList());
}

} // namespace dunmar::assistant
