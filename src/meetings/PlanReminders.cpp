#include "meetings/PlanReminders.h"

#include "kit/Haptics.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "meetings/TurnKeywordIndex.h"
#include "platform/Clock.h"
#include "reminders/RemindersStore.h"
#include "tasks/WorkSchedule.h"

namespace dunmar {

namespace {

const ReminderItem *findItem(const RemindersStore &store, const QString &id)
{
    for (const ReminderItem &item : store.items())
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

QString planTaskReminderNotes(const PlanTask &task, const Meeting &meeting)
{
    return planTaskReminderNotes(task, meeting, TurnKeywordIndex(meeting.turns));
}

QString planTaskReminderNotes(const PlanTask &task, const Meeting &meeting, const TurnKeywordIndex &turns)
{
    QStringList lines;
    if (task.detail)
        lines << *task.detail;
    if (const auto index = turns.sourceTurn(task); index && *index < meeting.turns.size()) {
        const Turn &turn = meeting.turns[*index];
        const QString quote = turn.text.size() > 240 ? turn.text.left(240) + QStringLiteral("…") : turn.text;
        lines << uiText("Из разговора (") + turn.timeText() + QStringLiteral("): «") + quote + QStringLiteral("»");
    }
    if (task.owner) {
        if (const auto speaker = meeting.speaker(*task.owner)) {
            static const QStringList self = {QStringLiteral("Я"), QStringLiteral("Вы"), QStringLiteral("Me"),
                                             QStringLiteral("You")};
            if (!(self.contains(speaker->name) && !lines.isEmpty()))
                lines << uiText("Отвечает: ") + speaker->name;
        }
    }
    lines << meeting.fallbackTitle() + QStringLiteral(" «") + meeting.title + QStringLiteral("»");
    return lines.join(u'\n');
}

PlanReminders::PlanReminders(RemindersStore &reminders, MeetingStore &meetings, Navigation &nav)
    : m_reminders(reminders), m_meetings(meetings), m_nav(nav)
{
}

void PlanReminders::completeReminder()
{
    const AppAlert alert = m_nav.alert();
    if (!alert.shown())
        return;
    if (const ReminderItem *item = findItem(m_reminders, alert.id))
        m_reminders.toggle(*item);
    m_nav.setAlert({});
    m_nav.showNotice(QStringLiteral("checkmark.circle.fill"), uiText("Готово") + QStringLiteral(" · ") + alert.title);
}

void PlanReminders::snoozeReminder()
{
    const AppAlert alert = m_nav.alert();
    if (!alert.shown())
        return;
    if (const ReminderItem *item = findItem(m_reminders, alert.id)) {
        ReminderSchedule schedule = ReminderSchedule::of(*item);
        const Clock &clock = Clock::instance();
        const QDateTime t = clock.now().addSecs(600).toTimeZone(clock.timeZone());
        schedule.day = t.date().startOfDay(clock.timeZone());
        schedule.minutes = t.time().hour() * 60 + t.time().minute();
        m_reminders.update(*item, schedule);
    }
    m_nav.setAlert({});
    m_nav.showNotice(QStringLiteral("clock.fill"), uiText("Отложено") + QStringLiteral(" · ") + uiText("через 10 минут"));
}

void PlanReminders::togglePlanTaskReminders(const QList<PlanTask> &tasks, const Meeting &meeting,
                                            std::optional<qint64> remindMinutes)
{
    if (!m_reminders.access()) {
        m_nav.showNotice(QStringLiteral("bell.slash.fill"), uiText("Нет доступа к Напоминаниям — разрешите в настройках"));
        return;
    }
    QList<PlanTask> open;
    for (const PlanTask &t : tasks)
        if (!t.done)
            open << t;
    const bool allSent = !open.isEmpty() && std::all_of(open.begin(), open.end(), [](const PlanTask &t) { return t.sent; });
    QHash<QUuid, std::optional<QString>> changes;
    if (allSent) {
        for (const PlanTask &t : std::as_const(open)) {
            if (t.reminderID)
                m_reminders.remove(*t.reminderID);
            changes.insert(t.id, std::nullopt);
        }
        m_meetings.setReminderIDs(changes, meeting.id);
        Haptics::shared()->lightImpact();
        m_nav.showNotice(QStringLiteral("bell.slash"),
                         open.size() == 1 ? uiText("Убрано из Напоминаний")
                                          : uiText("Убрано из Напоминаний: ") + QString::number(open.size())
                                                + u' ' + pluralTasks(open.size()));
        return;
    }
    const bool anyToAdd = std::any_of(open.begin(), open.end(), [](const PlanTask &t) { return !t.sent; });
    if (!anyToAdd) {
        // Nothing open to put in: said so, and nothing changes.
        m_nav.showNotice(QStringLiteral("checkmark.circle"), uiText("Открытых задач нет"));
        return;
    }
    const QTimeZone zone = Clock::instance().timeZone();
    qsizetype failed = 0;
    const std::shared_ptr<const TurnKeywordIndex> turns = m_meetings.turnIndex(meeting);
    for (const PlanTask &t : std::as_const(open)) {
        if (t.sent)
            continue;
        ReminderSchedule schedule;
        if (t.due) {
            schedule.day = t.due->toTimeZone(zone).date().startOfDay(zone);
            schedule.minutes = remindMinutes;
        }
        if (const auto id = m_reminders.add(t.title, schedule, planTaskReminderNotes(t, meeting, *turns)))
            changes.insert(t.id, *id);
        else
            ++failed;
    }
    const QString notAdded = uiText("Не добавилось в Напоминания: %1").arg(failed);
    if (changes.isEmpty()) {
        m_nav.showNotice(QStringLiteral("exclamationmark.triangle"), notAdded);
        return;
    }
    m_meetings.setReminderIDs(changes, meeting.id);
    QString text = changes.size() == 1 ? uiText("Добавлено в Напоминания")
                                       : uiText("В Напоминаниях: ") + QString::number(changes.size()) + u' '
                                             + pluralTasks(changes.size());
    if (failed > 0)
        text += QStringLiteral(" · ") + notAdded;
    m_nav.showNotice(QStringLiteral("bell.fill"), text);
}

void PlanReminders::deletePlanTask(const PlanTask &task, const QUuid &meetingId)
{
    if (task.reminderID)
        m_reminders.remove(*task.reminderID);
    Haptics::shared()->mediumImpact();
    m_meetings.removeTask(task.id, meetingId);
}

} // namespace dunmar
