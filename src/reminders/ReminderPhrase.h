#pragma once

#include "reminders/RepeatRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <QString>

#include <optional>

namespace dunmar::ReminderPhrase {

// A reminder read from a free phrase.
struct Parsed {
    QString title;                // never empty for a non-empty phrase
    std::optional<QDateTime> due; // the start of a day when no time was said
    bool hasTime = false;         // a clock time or a relative moment was said
    bool hasDay = false;          // a day was said: a date, a day word, a weekday, a count of days
    std::optional<RepeatRule> repeatRule;
    friend bool operator==(const Parsed &, const Parsed &) = default;
};

// Reads a Russian or English reminder phrase. `now` carries the user's time
// zone, in which days are counted. Pure; never fails.
Parsed parse(const QString &text, const QDateTime &now);

} // namespace dunmar::ReminderPhrase
