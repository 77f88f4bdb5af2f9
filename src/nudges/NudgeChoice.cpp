#include "nudges/NudgeChoice.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "people/PeopleStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

namespace dunmar {

NudgeSources NudgeSources::read(const CalendarStore *calendar, const TaskStore *tasks, const TeamStore *team,
                                const RemindersStore *reminders, const PeopleStore *people, SettingsSuite *settings)
{
    NudgeSources out;
    if (calendar)
        out.upcoming = calendar->upcoming();
    if (tasks)
        out.openTasks = tasks->openTasks();
    if (team)
        out.openAssignments = team->openItems();
    if (reminders)
        out.openReminders = reminders->openItems();
    if (people)
        out.people = people->people();
    out.schedule = settings ? WorkSchedule::load(settings) : WorkSchedule::defaults();
    return out;
}

namespace {

using Kind = MascotNudge::Action::Kind;

MascotNudge make(QString id, const char *icon, QString text, const char *button, MascotNudge::Action action,
                 bool urgent)
{
    MascotNudge n;
    n.id = std::move(id);
    n.icon = QString::fromLatin1(icon);
    n.text = std::move(text);
    n.button = uiText(button);
    n.action = std::move(action);
    n.urgent = urgent;
    return n;
}

QString tasksWord(qint64 n)
{
    return pluralForm(n, "дело", "дела", "дел");
}

QString assignmentsWord(qint64 n)
{
    return pluralForm(n, "поручение", "поручения", "поручений");
}

std::optional<MascotNudge> meetingSoon(const QDateTime &now, const QList<CalendarEvent> &upcoming)
{
    for (const CalendarEvent &event : upcoming) {
        if (event.isAllDay || !event.start.isValid() || event.start <= now)
            continue;
        const qint64 ahead = now.secsTo(event.start);
        if (ahead > nudgeLimits::meetingAheadSecs)
            continue;
        const qint64 minutes = ahead / 60;
        return make(QStringLiteral("meeting-") + event.id, "calendar",
                    uiText("Через %1 мин — «%2». Подготовить короткую справку?")
                        .arg(std::max<qint64>(minutes, 1))
                        .arg(event.title),
                    "Подготовка", MascotNudge::Action::meeting(event.id),
                    minutes < nudgeLimits::urgentMeetingMinutes);
    }
    return std::nullopt;
}

std::optional<MascotNudge> overdueTasks(const QList<TaskItem> &overdue)
{
    if (overdue.isEmpty())
        return std::nullopt;
    const qint64 n = overdue.size();
    const QString text = n == 1 ? uiText("Горит срок: «%1». Сделаем сегодня?").arg(overdue.first().title)
                                : uiText("Горят сроки: %1 %2 просрочено, первое — «%3»")
                                      .arg(n)
                                      .arg(tasksWord(n), overdue.first().title);
    return make(QStringLiteral("late-%1").arg(n), "flame", text, "Показать", MascotNudge::Action::of(Kind::Tasks),
                true);
}

std::optional<MascotNudge> overdueAssignments(const QList<Delegation> &overdue)
{
    if (overdue.isEmpty())
        return std::nullopt;
    const qint64 n = overdue.size();
    const QString text = n == 1 ? uiText("%1 не успел(а): «%2». Напомнить?").arg(overdue.first().person, overdue.first().title)
                                : uiText("%1 %2 просрочено — стоит напомнить").arg(n).arg(assignmentsWord(n));
    return make(QStringLiteral("team-%1").arg(n), "person.badge.clock", text, "Поручения",
                MascotNudge::Action::of(Kind::Team), true);
}

std::optional<MascotNudge> dueToday(const QList<TaskItem> &today)
{
    if (today.isEmpty())
        return std::nullopt;
    const qint64 n = today.size();
    QString text = uiText("На сегодня %1 %2: «%3»").arg(n).arg(tasksWord(n), today.first().title);
    if (n >= 2)
        text += uiText(" и ещё %1").arg(n - 1);
    return make(QStringLiteral("today-%1").arg(n), "checklist", text, "Задачи", MascotNudge::Action::of(Kind::Tasks),
                false);
}

std::optional<MascotNudge> reminderSoon(const QDateTime &now, const QList<ReminderItem> &reminders,
                                        const QTimeZone &zone)
{
    for (const ReminderItem &r : reminders) {
        if (!r.due || !r.hasTime || !r.due->isValid() || *r.due <= now)
            continue;
        if (now.secsTo(*r.due) > nudgeLimits::reminderAheadSecs)
            continue;
        return make(QStringLiteral("rem-") + r.id, "bell",
                    uiText("В %1 — «%2»").arg(timeFormatter().format(*r.due, zone), r.title), "Напоминания",
                    MascotNudge::Action::of(Kind::Reminders), false);
    }
    return std::nullopt;
}

std::optional<MascotNudge> personToContact(const QList<Person> &people, const QDate &today, const QTimeZone &zone)
{
    for (const Person &p : people) {
        if (!p.followUp || !p.followUp->isValid() || p.followUp->toTimeZone(zone).date() > today)
            continue;
        return make(QStringLiteral("follow-") + p.id.toString(QUuid::WithoutBraces).toUpper(), "person.wave.2",
                    uiText("Пора связаться с %1 — вы обещали вернуться").arg(p.name), "Досье",
                    MascotNudge::Action::openPerson(p.id), false);
    }
    return std::nullopt;
}

} // namespace

std::optional<MascotNudge> currentNudge(const QDateTime &now, const NudgeSources &sources, const QTimeZone &zone)
{
    if (auto n = meetingSoon(now, sources.upcoming))
        return n;

    const QDate today = now.toTimeZone(zone).date();
    const QDateTime startOfToday = today.startOfDay(zone);
    const QDateTime startOfTomorrow = today.addDays(1).startOfDay(zone);
    QList<TaskItem> overdue, dueNow;
    for (const TaskItem &t : sources.openTasks) {
        if (!t.dueDate || !t.dueDate->isValid())
            continue;
        if (*t.dueDate < startOfToday)
            overdue << t;
        else if (*t.dueDate < startOfTomorrow)
            dueNow << t;
    }

    if (sources.schedule.isWorkDay(now)) {
        if (auto n = overdueTasks(overdue))
            return n;
        QList<Delegation> late;
        for (const Delegation &d : sources.openAssignments)
            if (!d.done && d.due && d.due->isValid() && d.due->toTimeZone(zone).date() < today)
                late << d;
        if (auto n = overdueAssignments(late))
            return n;
    }
    if (auto n = dueToday(dueNow))
        return n;
    if (auto n = reminderSoon(now, sources.openReminders, zone))
        return n;
    return personToContact(sources.people, today, zone);
}

} // namespace dunmar
