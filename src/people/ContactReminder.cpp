#include "people/ContactReminder.h"

#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "people/PeopleStore.h"
#include "people/PersonCardRules.h"
#include "platform/Clock.h"
#include "reminders/RemindersStore.h"

namespace dunmar {

void scheduleContactReminder(PeopleStore *people, RemindersStore *reminders, Navigation *nav, const QUuid &id,
                             int days, int remindHour)
{
    if (!people)
        return;
    std::optional<Person> person = people->findByID(id);
    if (!person)
        return;
    if (person->followUpReminderID && reminders)
        reminders->remove(*person->followUpReminderID);
    person->followUpReminderID.reset();
    person->followUp.reset();
    if (days < 0) {
        people->update(*person);
        return;
    }
    const QDateTime day = PersonCard::followUpDay(Clock::instance().localNow().date(), days);
    person->followUp = day;
    if (reminders && reminders->access()) {
        RemindersStore::Schedule schedule;
        schedule.day = day;
        schedule.minutes = qint64(PersonCard::reminderHour(remindHour)) * 60;
        const QString notes = PersonCard::reminderNotes(*person);
        person->followUpReminderID = reminders->add(uiText("Связаться: ") + person->name, schedule,
                                                    notes.isEmpty() ? std::nullopt : std::optional<QString>(notes));
    }
    if (nav)
        nav->showNotice(QStringLiteral("bell.fill"), uiText("Напомню связаться %1").arg(momentInSentence(day, false)));
    people->update(*person);
}

} // namespace dunmar
