#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace dunmar {

// The moment a wall-clock time on a day stands for in a zone, the one way
// every date and time of day are joined. A time that a spring change skips
// gives the next existing time (the moment of the change); a time that an
// autumn change repeats gives the first of the two. Invalid only for an
// invalid date, time or zone.
QDateTime wallTime(QDate date, QTime time, const QTimeZone &zone);

// The same in the clock's zone (Clock::instance().timeZone()).
QDateTime wallTime(QDate date, QTime time);

} // namespace dunmar
