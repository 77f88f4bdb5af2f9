#pragma once

#include "tasks/TaskItem.h"

#include <QPointer>

#include <qcorotask.h>

namespace dunmar {

class MeetingStore;
class TaskStore;

// Gives the plan tasks a task stands for the task's done state: the plan task
// it was made from (by id), one with the same reminder, or, for a task made
// from no plan task, one with the same title. Every match in every meeting.
void mirrorDoneToPlans(MeetingStore &meetings, const TaskItem &task);

// mirrorDoneToPlans for every done task of the store at once: the open plan
// tasks they stand for are found on a worker over copies of both stores and
// marked done where they are still open. A store gone meanwhile ends it.
QCoro::Task<> mirrorDoneTasksToPlans(QPointer<MeetingStore> meetings, QPointer<TaskStore> tasks);

} // namespace dunmar
