// The widget snapshot: the user's day condensed for the home-screen widget.
#include "model/AppModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "briefings/progress/Award.h"
#include "briefings/progress/DoneDays.h"
#include "model/WidgetSnapshot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/DeadlineNudges.h"
#include "tasks/DueLabels.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace dunmar {

namespace {

constexpr int todayRowsEach = 2;
constexpr int listLength = 8;
constexpr quint32 urgentRowColor = 0x9184D9;
constexpr quint32 otherRowColor = 0x595D6C;

QDate localDay(const QDateTime &moment)
{
    return moment.toTimeZone(Clock::instance().timeZone()).date();
}

// The lead of a reminder row: "HH:mm", or the English locale's own hour style.
const DateFormatter &rowTimeFormatter()
{
    return appLanguageIsEnglish() ? cachedDateFormatter(QStringLiteral("jmm"), QStringLiteral("en_US"), true)
                                  : cachedDateFormatter(QStringLiteral("HH:mm"), QStringLiteral("ru_RU"), false);
}

QList<WidgetSnapshot::Row> todayRows(const QList<ReminderItem> &reminders, QList<TaskItem> tasks)
{
    QList<WidgetSnapshot::Row> rows;
    for (const ReminderItem &r : reminders.mid(0, todayRowsEach))
        rows << WidgetSnapshot::Row{true, rowTimeFormatter().format(*r.due), r.color, r.title};
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const TaskItem &a, const TaskItem &b) { return a.priority < b.priority; });
    for (const TaskItem &t : tasks.mid(0, todayRowsEach)) {
        const bool urgent = t.priority == TaskItem::Priority::Urgent;
        rows << WidgetSnapshot::Row{false, QString(), urgent ? urgentRowColor : otherRowColor, t.title};
    }
    return rows;
}

QList<WidgetSnapshot::Item> taskItems(QList<TaskItem> open, const QDate &today)
{
    // Undated tasks sort after every dated one.
    const QDateTime distantFuture(QDate(9999, 12, 31), QTime(0, 0), QTimeZone::utc());
    const auto dueOf = [&](const TaskItem &t) { return t.resolvedDueDate().value_or(distantFuture); };
    std::stable_sort(open.begin(), open.end(), [&](const TaskItem &a, const TaskItem &b) {
        const QDateTime da = dueOf(a), db = dueOf(b);
        if (da != db)
            return da < db;
        return a.priority < b.priority;
    });
    QList<WidgetSnapshot::Item> items;
    for (const TaskItem &t : open.mid(0, listLength)) {
        const std::optional<QDateTime> due = t.resolvedDueDate();
        WidgetSnapshot::Item item;
        item.id = t.id.toString(QUuid::WithoutBraces).toUpper();
        item.title = t.title;
        item.late = due && localDay(*due) < today;
        item.sub = item.late ? uiText("просрочено") : !due ? uiText("без срока") : dueLabel(*due).toLower();
        item.urgent = t.priority == TaskItem::Priority::Urgent;
        items << item;
    }
    return items;
}

QList<WidgetSnapshot::Item> reminderItems(const QList<ReminderItem> &open, const QDateTime &now)
{
    QList<ReminderItem> dated;
    for (const ReminderItem &r : open) {
        if (r.due)
            dated << r;
    }
    std::stable_sort(dated.begin(), dated.end(), [](const ReminderItem &a, const ReminderItem &b) { return *a.due < *b.due; });
    const QDate today = localDay(now);
    QList<WidgetSnapshot::Item> items;
    for (const ReminderItem &r : dated.mid(0, listLength)) {
        const QDate day = localDay(*r.due);
        const QString time = r.hasTime ? timeFormatter().format(*r.due) : QString();
        WidgetSnapshot::Item item;
        item.title = r.title;
        // Due today without a time is never late.
        item.late = *r.due < now && (day != today || r.hasTime);
        if (item.late)
            item.sub = uiText("просрочено");
        else if (day == today)
            item.sub = r.hasTime ? time : uiText("сегодня");
        else
            item.sub = (day == today.addDays(1) ? uiText("завтра") : dueLabel(*r.due).toLower())
                       + (r.hasTime ? QStringLiteral(" ") + time : QString());
        items << item;
    }
    return items;
}

} // namespace

void AppModel::updateWidgetSnapshot()
{
    // The brief notifications are rebuilt first.
    scheduleMorningBrief();
    DeadlineNudges::reschedule(m_tasks->tasks(), m_settings->deadlineNudges(), standardSuite());

    WidgetSnapshot snapshot;
    const QDateTime now = Clock::instance().localNow();
    const QDate today = now.date();

    const QList<TaskItem> openTasks = m_tasks->openTasks();
    QList<TaskItem> todayTasks;
    for (const TaskItem &t : openTasks) {
        const std::optional<QDateTime> due = t.resolvedDueDate();
        if (due && localDay(*due) <= today)
            todayTasks << t;
    }
    std::tie(snapshot.done, snapshot.total) = m_tasks->todayProgress();

    const QList<ReminderItem> openReminders = m_reminders->openItems();
    QList<ReminderItem> todayReminders;
    for (const ReminderItem &r : openReminders) {
        if (r.hasTime && r.due && localDay(*r.due) == today)
            todayReminders << r;
    }
    std::stable_sort(todayReminders.begin(), todayReminders.end(),
                     [](const ReminderItem &a, const ReminderItem &b) { return *a.due < *b.due; });
    snapshot.today = todayRows(todayReminders, todayTasks);
    if (!todayReminders.isEmpty()) {
        const auto later = std::find_if(todayReminders.cbegin(), todayReminders.cend(),
                                        [&](const ReminderItem &r) { return *r.due > now; });
        const ReminderItem &next = later != todayReminders.cend() ? *later : todayReminders.first();
        snapshot.nextReminderTime = next.timeText().value_or(QString());
        snapshot.nextReminderTitle = next.title;
    }

    snapshot.tasksOpen = int(openTasks.size());
    snapshot.tasks = taskItems(openTasks, today);
    snapshot.reminders = reminderItems(openReminders, now);

    // "plans" and the current plan come from the meeting store and the
    // delegations from the team store; they stay empty until those areas land.

    for (const CalendarEvent &e : m_calendar->upcoming()) {
        if (e.isAllDay || e.end <= now || localDay(e.start) != today)
            continue;
        snapshot.meetingTime = timeFormatter().format(e.start);
        snapshot.meetingTitle = e.title;
        break;
    }

    const QStringList days = standardSuite()->stringListValue(QStringLiteral("doneDays")).value_or(QStringList{});
    snapshot.streak = currentStreak(now, QSet<QString>(days.begin(), days.end()));
    const QList<Award> awards = Award::all({m_tasks, m_reminders, m_meetings, m_team, m_people, standardSuite()});
    snapshot.awardsTotal = int(awards.size());
    snapshot.awardsDone = int(std::count_if(awards.cbegin(), awards.cend(), [](const Award &a) { return a.received(); }));

    const QDateTime weekAgo = now.addDays(-7);
    snapshot.weekDone = int(std::count_if(m_tasks->tasks().cbegin(), m_tasks->tasks().cend(), [&](const TaskItem &t) {
        return t.done && t.doneAt && *t.doneAt > weekAgo;
    }));

    SettingsSuite *group = groupSuite();
    if (snapshot == WidgetSnapshot::load(group))
        return;
    // The widget reads the group suite's file whenever it changes; nothing
    // further has to be told.
    WidgetSnapshot::save(snapshot, group);
}

} // namespace dunmar
