#pragma once

#include "tasks/TaskItem.h"

namespace dunmar {

class MeetingStore;

// Gives the plan tasks a task stands for the task's done state: the plan task
// it was made from (by id), one with the same reminder, or, for a task made
// from no plan task, one with the same title. Every match in every meeting.
void mirrorDoneToPlans(MeetingStore &meetings, const TaskItem &task);

} // namespace dunmar
