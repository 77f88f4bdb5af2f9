#include "briefings/progress/Award.h"

#include "briefings/progress/DoneDays.h"
#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "reminders/RemindersStore.h"
#include "team/TeamStore.h"
#include "tasks/TaskStore.h"

#include <QSet>

#include <algorithm>

namespace dunmar {

QList<Award> Award::table(const AwardCounts &c)
{
    struct Row {
        const char *id;
        const char *icon;
        const char *title;
        const char *text;
        qint64 counted;
        qint64 target;
    };
    const Row rows[] = {
        {"first", "checkmark.circle", QT_TRANSLATE_NOOP("Dunmar", "Начало"),
         QT_TRANSLATE_NOOP("Dunmar", "Первое сделанное дело"), c.doneWork, 1},
        {"ten", "#10", QT_TRANSLATE_NOOP("Dunmar", "Десятка"), QT_TRANSLATE_NOOP("Dunmar", "10 дел сделано"), c.doneWork,
         10},
        {"hundred", "#100", QT_TRANSLATE_NOOP("Dunmar", "Сотня"), QT_TRANSLATE_NOOP("Dunmar", "100 дел сделано"),
         c.doneWork, 100},
        {"meeting", "person.3", QT_TRANSLATE_NOOP("Dunmar", "Протокол"),
         QT_TRANSLATE_NOOP("Dunmar", "Первое совещание разобрано"), c.readyMeetings, 1},
        {"meetings", "map", QT_TRANSLATE_NOOP("Dunmar", "Стратег"), QT_TRANSLATE_NOOP("Dunmar", "10 совещаний в планах"),
         c.readyMeetings, 10},
        {"lead", "paperplane", QT_TRANSLATE_NOOP("Dunmar", "Руководитель"), QT_TRANSLATE_NOOP("Dunmar", "Первое поручение"),
         c.assignments, 1},
        {"closer", "checkmark.seal", QT_TRANSLATE_NOOP("Dunmar", "Доводит до конца"),
         QT_TRANSLATE_NOOP("Dunmar", "10 поручений выполнено"), c.doneAssignments, 10},
        {"network", "person.2.wave.2", QT_TRANSLATE_NOOP("Dunmar", "Нетворкинг"),
         QT_TRANSLATE_NOOP("Dunmar", "5 деловых знакомств"), c.people, 5},
        {"week", "flame", QT_TRANSLATE_NOOP("Dunmar", "Неделя"), QT_TRANSLATE_NOOP("Dunmar", "7 дней подряд с делами"),
         c.bestStreak, 7},
        {"month", "flame.fill", QT_TRANSLATE_NOOP("Dunmar", "Месяц"), QT_TRANSLATE_NOOP("Dunmar", "30 дней подряд"),
         c.bestStreak, 30},
    };
    QList<Award> out;
    out.reserve(std::size(rows));
    for (const Row &r : rows) {
        out.append({QString::fromLatin1(r.id), QString::fromLatin1(r.icon), uiText(r.title), uiText(r.text),
                    {std::clamp<qint64>(r.counted, 0, r.target), r.target}});
    }
    return out;
}

AwardCounts Award::count(const AwardSources &s)
{
    AwardCounts c;
    // A task's own reminder (the mirror of the task list) is the task: it
    // counts once, as the task.
    QSet<QString> mirrors;
    if (s.tasks) {
        for (const TaskItem &t : s.tasks->tasks()) {
            c.doneWork += t.done ? 1 : 0;
            if (t.reminderID)
                mirrors.insert(*t.reminderID);
        }
    }
    if (s.reminders)
        c.doneWork += std::count_if(s.reminders->items().cbegin(), s.reminders->items().cend(),
                                    [&](const ReminderItem &r) { return r.completed && !mirrors.contains(r.id); });
    if (s.meetings)
        c.readyMeetings = std::count_if(s.meetings->meetings().cbegin(), s.meetings->meetings().cend(),
                                        [](const Meeting &m) { return m.status == Meeting::Status::Ready; });
    if (s.team) {
        c.assignments = s.team->items().size();
        c.doneAssignments = std::count_if(s.team->items().cbegin(), s.team->items().cend(),
                                          [](const Delegation &d) { return d.done; });
    }
    if (s.people)
        c.people = s.people->people().size();
    if (s.suite)
        c.bestStreak = bestStreak(*s.suite);
    return c;
}

} // namespace dunmar
