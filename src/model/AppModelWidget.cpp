// The widget snapshot: the user's day condensed for the home-screen widget.
#include "model/AppModel.h"

#include "model/Streak.h"
#include "model/WidgetSnapshot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QSet>

namespace dunmar {

void AppModel::updateWidgetSnapshot()
{
    // The morning-brief, weekly report and task deadline notifications are
    // rebuilt first; they join with the briefings, the week report and the
    // task store.
    WidgetSnapshot snapshot;
    const QDateTime now = Clock::instance().localNow();

    // "done", "total", "today", "tasks" and "tasksOpen" come from the task
    // store, "nextReminder…" and "reminders" from the reminders store,
    // "plans" and the current plan from the meeting store, "meeting…" from
    // the calendar, the awards from the week report and the delegations
    // from the team store, each as it lands.
    const QStringList days = standardSuite()->stringListValue(QStringLiteral("doneDays")).value_or(QStringList{});
    snapshot.streak = currentStreak(now.date(), QSet<QString>(days.begin(), days.end()));

    SettingsSuite *group = groupSuite();
    if (snapshot == WidgetSnapshot::load(group))
        return;
    // The widget reads the group suite's file whenever it changes; nothing
    // further has to be told.
    WidgetSnapshot::save(snapshot, group);
}

} // namespace dunmar
