#pragma once

#include "meetings/Meeting.h"
#include "tasks/TaskItem.h"
#include "team/Delegation.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <array>
#include <span>

namespace dunmar {

// One assignee as the week report lists them.
struct WeekPerson {
    QString name;            // as written in the assignments
    qint64 done = 0;         // closed this week
    qint64 open = 0;         // not done, whatever the dates
    qint64 late = 0;         // open, due on a day before today
    QStringList doneTitles;  // the first 5 closed this week
    QStringList lateTitles;  // the first 5 late ones, "<title> (<due label>)"

    bool operator==(const WeekPerson &) const = default;
};

// A meeting of this week whose plan is made.
struct WeekMeetingRow {
    QString title;
    QString summary;         // the first 280 user-perceived characters
    QStringList decisions;   // the first 4

    bool operator==(const WeekMeetingRow &) const = default;
};

// The previous week counted up to the same point of that week.
struct WeekSpan {
    qint64 tasks = 0;
    qint64 meetings = 0;
    qint64 assignments = 0;
    qint64 active = 0;       // done days among last week's first `today` + 1 days

    bool operator==(const WeekSpan &) const = default;
};

// What the week is built from: the stores' records in stored order, and the
// "doneDays" keys. Plain views, so a test needs no stores.
struct WeekSources {
    std::span<const TaskItem> tasks;
    std::span<const Meeting> meetings;
    std::span<const Delegation> assignments;
    QSet<QString> doneDays;
};

// One working week as the report sees it: per-day figures (seven entries,
// Monday first) of this week and the last, the comparison at the same hour,
// the streak and the lists. Made afresh from the stores; never stored.
struct WeekData {
    using Person = WeekPerson;
    using MeetingRow = WeekMeetingRow;
    using Days = std::array<qint64, 7>;
    using Flags = std::array<bool, 7>;

    QDateTime start;             // Monday 00:00 of this week in the user's zone
    QDateTime now;               // the moment it was built for
    Days tasks{};                // tasks done on each day
    Days meetings{};             // meetings and calls created, failed ones left out
    Days assignments{};          // assignments closed
    Flags active{};              // the day is in "doneDays"
    Days prevTasks{};            // the same for the previous week
    Days prevMeetings{};
    Days prevAssignments{};
    Flags prevActive{};
    WeekSpan prevSpan;           // the previous week up to the same point
    qint64 streak = 0;           // the current day streak
    qint64 best = 0;             // the longest run of done days
    QStringList doneTitles;      // tasks done this week, at most 25
    QStringList slipped;         // open overdue tasks, at most 12, "<title> — <due label>"
    QList<MeetingRow> meetingRows; // ready meetings of this week, at most 8
    QList<Person> people;        // assignees with something open or closed this week, in report order
    QStringList upcoming;        // open tasks due in the next eight days and dateless urgent ones, at most 12
    QString key;                 // the Monday, "yyyy-MM-dd"
    QString range;               // "<start> — <now>", "d MMMM" in the interface language
    int today = 6;               // index of today within the week, 0 is Monday

    bool operator==(const WeekData &) const = default;

    // The number of done days this week.
    qint64 activeDays() const;
    // Anything done, held or closed this week, or a done day.
    bool hasActivity() const;

    // The week's figures and lists as the text handed to the language model.
    QString promptText(bool english) const;

    // Builds the week that holds `now`, in the clock's zone. Sorts `people`.
    static WeekData build(const WeekSources &sources, const QDateTime &now);
};

// Monday 00:00 of the week that holds the moment, in the given zone, whatever
// the locale's first weekday.
QDateTime startOfWeek(const QDateTime &moment, const QTimeZone &zone);

// The longest run of consecutive days among "yyyy-MM-dd" keys.
qint64 longestDayRun(const QSet<QString> &doneDays);

} // namespace dunmar
