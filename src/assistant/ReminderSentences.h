#pragma once

#include "tasks/TaskRules.h"

namespace dunmar::assistant {

// What the command rules make of a sentence that asks in so many words for one
// reminder ("Напомни …", no repeat): its title and moment as the reminder
// would get them.
std::optional<ReminderSentence> readReminderSentence(const QString &sentence, const QDateTime &now);

// Gives the note rules this reading.
void shareReminderReading();

} // namespace dunmar::assistant
