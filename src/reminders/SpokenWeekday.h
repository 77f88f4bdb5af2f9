#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace dunmar::SpokenWeekday {

// One weekday named in a phrase. Weekdays count 1 = Sunday, 2 = Monday … 7 = Saturday.
struct Mention {
    int weekday = 2;
    bool nextWeek = false;
    friend bool operator==(const Mention &, const Mention &) = default;
};

struct Hit {
    qsizetype start = 0;  // UTF-16 position in the searched text
    qsizetype length = 0;
    Mention mention;
};

// The Russian and English weekdays a phrase names, by position.
QList<Hit> hits(const QString &text);
QList<Mention> mentions(const QString &text);

// Takes the first named weekday out of the text (with a "next week" phrase
// that moves it), leaving one space in its place.
std::optional<Mention> takeFirst(QString &text);

// The day a mention means, seen from now (whose time zone is the calendar's).
// With a time, today's weekday counts only while that time is still ahead.
QDate dayOf(const Mention &mention, std::optional<QTime> time, const QDateTime &now);

// A day worked out otherwise, corrected by the weekday the text names.
QDate resolve(QDate day, std::optional<QTime> time, const QString &text, const QDateTime &now);

// 1 = Sunday … 7 = Saturday.
int weekdayOf(QDate day);
// The Monday that starts the week after the one holding today.
QDate nextWeekMonday(const QDateTime &now);

} // namespace dunmar::SpokenWeekday
