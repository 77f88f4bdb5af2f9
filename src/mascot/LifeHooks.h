#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcorotask.h>

#include <functional>

namespace dunmar {

// A coming calendar event, as far as the mascot's day needs it.
struct LifeEvent
{
    QString id;
    QString title;
    QDateTime start;
    bool allDay = false;
};

// Today in the user's working week: whether it is a working day, the minute
// of the day in the schedule's zone, the day's start and end in minutes from
// midnight and the end written as a time of day.
struct LifeWorkDay
{
    bool workDay = true;
    int minute = 0;
    int start = 540;
    int end = 1080;
    QString endText = QStringLiteral("18:00");
};

// What the mascot's day reads of the user's data and what its replies open,
// filled by the app model. An empty hook reads as nothing there (no tasks, no
// events, the application in the background) and does nothing.
struct LifeHooks
{
    std::function<bool()> foreground;
    // Open tasks whose due date is earlier than the start of today.
    std::function<int(const QDateTime &today)> overdueTasks;
    // The coming calendar events, by start.
    std::function<QList<LifeEvent>()> upcomingEvents;
    // None: Monday to Friday, 9:00 to 18:00 in the local zone.
    std::function<LifeWorkDay(const QDateTime &now)> workDay;
    // Starts a meeting recording and opens its sheet once it records.
    std::function<void()> recordMeeting;
    std::function<void()> openBriefing;
    // The tasks tab with tasks, not reminders.
    std::function<void()> openTasks;
    // Fetches the account's own card again after its away state was sent.
    std::function<void()> refreshOwnCard;
    // The desk page by its name: "tab", "messages", "assistant" or "briefing".
    std::function<void(const QString &desk)> openDesk;
    // The tab pane with the plans tab.
    std::function<void()> openPlans;
};

// The floating helper as the demo drives it, filled where the helper is wired.
// Empty, or absent() true (no plug-in): the demo's helper steps return at once.
struct LifeHelperSteps
{
    std::function<bool()> absent;
    // Every panel state in turn; stopStates cuts it short.
    std::function<QCoro::Task<>()> playStates;
    std::function<void()> stopStates;
    std::function<void()> startLessons;
};

} // namespace dunmar
