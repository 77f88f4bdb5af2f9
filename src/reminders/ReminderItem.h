#pragma once

#include "reminders/RepeatRule.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace dunmar {

// The colour of a list or calendar without a usable colour of its own.
inline constexpr quint32 defaultListColor = 0x9184D9;

// A reminder as the rest of the program sees it.
struct ReminderItem {
    QString id;
    QString title;
    std::optional<QString> notes;     // none when missing or empty
    std::optional<QDateTime> due;
    bool hasTime = false;             // the due date carries a time of day
    std::optional<QDateTime> alarm;   // the earliest absolute alarm
    QString list;                     // the list's title
    std::optional<QString> listID;
    quint32 color = defaultListColor; // 0xRRGGBB
    bool completed = false;
    std::optional<QDateTime> completedAt;
    std::optional<RepeatRule> repeatRule;

    // The time of day of an item with a time: "HH:mm", or the English
    // locale's own hour style in the English interface.
    std::optional<QString> timeText() const;

    friend bool operator==(const ReminderItem &, const ReminderItem &) = default;
};

// A reminder list.
struct ReminderList {
    QString id;
    QString title;
    quint32 color = defaultListColor;
    friend bool operator==(const ReminderList &, const ReminderList &) = default;
};

// The timing a caller wants a reminder to have.
struct ReminderSchedule {
    std::optional<QDateTime> day;     // the start of the due day; none: no due date
    std::optional<qint64> minutes;    // after midnight of day; none: no time of day
    std::optional<RepeatRule> repeatRule;

    // The due moment: none without a day, the day itself without minutes,
    // else the start of the day plus the minutes (rolling over as needed).
    std::optional<QDateTime> date() const;

    // The schedule an item has now, in the user's time zone.
    static ReminderSchedule of(const ReminderItem &item);

    friend bool operator==(const ReminderSchedule &, const ReminderSchedule &) = default;
};

} // namespace dunmar
