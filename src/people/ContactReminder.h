#pragma once

#include <QUuid>

namespace dunmar {

class Navigation;
class PeopleStore;
class RemindersStore;

// Sets a dossier's follow-up `days` calendar days from today (at the start of
// that day), replacing its reminder: with reminders access a new "Связаться: …"
// reminder at the reminder hour (9, 10 or 12; anything else gives 10). Shows
// "Напомню связаться …" and saves the dossier. Negative days clear the follow-up
// and its reminder, without a notice. Nothing for a dossier not stored.
void scheduleContactReminder(PeopleStore *people, RemindersStore *reminders, Navigation *nav, const QUuid &person,
                             int days, int remindHour);

} // namespace dunmar
