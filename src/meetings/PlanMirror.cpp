#include "meetings/PlanMirror.h"

#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "tasks/TaskRules.h"

namespace dunmar {

namespace {

QString normalisedTitle(const QString &title)
{
    return tidySentence(title).toLower();
}

} // namespace

void mirrorDoneToPlans(MeetingStore &meetings, const TaskItem &task)
{
    const QString key = normalisedTitle(task.title);
    QList<std::pair<QUuid, QUuid>> matches; // plan task, meeting
    for (const Meeting &m : meetings.meetings())
        for (const PlanTask &p : m.allTasks()) {
            if (p.done == task.done)
                continue;
            const bool byId = task.planTaskID && p.id == *task.planTaskID;
            const bool byReminder = task.reminderID && p.reminderID && *task.reminderID == *p.reminderID;
            const bool byTitle = !task.planTaskID && normalisedTitle(p.title) == key;
            if (byId || byReminder || byTitle)
                matches << std::pair(p.id, m.id);
        }
    for (const auto &[planTask, meeting] : matches)
        meetings.updateTask(task.done, planTask, meeting);
}

} // namespace dunmar
