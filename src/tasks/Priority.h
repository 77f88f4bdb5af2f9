#pragma once

#include "tasks/TaskItem.h"

namespace dunmar {

// How urgent a text sounds, by Russian and English urgency words; the default
// when it says nothing about it.
TaskItem::Priority priorityFromWords(const QString &text, TaskItem::Priority fallback);

} // namespace dunmar
