#include "app/StoreCounts.h"

#include "model/AppModel.h"
#include "projects/ProjectStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QPointer>

#include <algorithm>

namespace dunmar {

TabCounts storeCounts(const AppModel &model)
{
    TabCounts counts;
    const TaskStore::OpenCounts tasks = model.tasks()->openCounts();
    counts.openTasks = tasks.open;
    counts.urgentTasks = tasks.urgent;
    counts.remindersAccess = model.reminders()->access();
    counts.openReminders = model.reminders()->openCount();
    counts.boards = model.projects()->boardCount();
    counts.openCards = model.projects()->openCardTotal();
    const QList<Delegation> assignments = model.team()->openItems();
    counts.openAssignments = int(assignments.size());
    counts.overdueAssignments = int(std::count_if(assignments.cbegin(), assignments.cend(),
                                                  [](const Delegation &d) { return d.isOverdue(); }));
    return counts;
}

void countStoresInTabHeader(AppModel *model)
{
    const QPointer<AppModel> weak(model);
    TabScreen::setCountSource([weak] { return weak ? storeCounts(*weak) : TabCounts{}; });
    QObject::connect(model->tasks(), &TaskStore::tasksChanged, model, &TabScreen::countsChanged);
    QObject::connect(model->reminders(), &RemindersStore::itemsChanged, model, &TabScreen::countsChanged);
    QObject::connect(model->reminders(), &RemindersStore::accessChanged, model, &TabScreen::countsChanged);
    QObject::connect(model->projects(), &ProjectStore::projectsChanged, model, &TabScreen::countsChanged);
    QObject::connect(model->team(), &TeamStore::itemsChanged, model, &TabScreen::countsChanged);
}

} // namespace dunmar
