#include "meetings/PlanMirror.h"

#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "tasks/TaskRules.h"
#include "tasks/TaskStore.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace dunmar {

namespace {

QString normalisedTitle(const QString &title)
{
    return tidySentence(title).toLower();
}

struct PlanMatch {
    QUuid planTask;
    QUuid meeting;
};

// The open plan tasks that some done task stands for, in the store's order.
QList<PlanMatch> openPlanTasksOfDoneTasks(const QList<Meeting> &meetings, const QList<TaskItem> &tasks)
{
    QSet<QUuid> ids;
    QSet<QString> reminders;
    QSet<QString> titles; // of done tasks made from no plan task
    for (const TaskItem &task : tasks) {
        if (!task.done)
            continue;
        if (task.planTaskID)
            ids.insert(*task.planTaskID);
        else
            titles.insert(normalisedTitle(task.title));
        if (task.reminderID)
            reminders.insert(*task.reminderID);
    }
    QList<PlanMatch> matches;
    if (ids.isEmpty() && reminders.isEmpty() && titles.isEmpty())
        return matches;
    for (const Meeting &m : meetings)
        for (const PlanStage &stage : m.stages)
            for (const PlanTask &p : stage.tasks) {
                if (p.done)
                    continue;
                if (ids.contains(p.id) || (p.reminderID && reminders.contains(*p.reminderID))
                    || (!titles.isEmpty() && titles.contains(normalisedTitle(p.title))))
                    matches.append({p.id, m.id});
            }
    return matches;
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

QCoro::Task<> mirrorDoneTasksToPlans(QPointer<MeetingStore> meetings, QPointer<TaskStore> tasks)
{
    if (!meetings || !tasks)
        co_return;
    // Copies share their data: the main thread pays nothing for them.
    QFuture<QList<PlanMatch>> working = QtConcurrent::run(openPlanTasksOfDoneTasks, meetings->meetings(), tasks->tasks());
    co_await qCoro(working).waitForFinished();
    const QList<PlanMatch> matches = working.result();
    if (!meetings)
        co_return;
    // A plan task reopened or ticked meanwhile is left as it is now: only
    // one still open is marked done.
    for (const PlanMatch &m : matches)
        meetings->updateTask(true, m.planTask, m.meeting);
}

} // namespace dunmar
