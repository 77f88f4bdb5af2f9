#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// The comparison form of a whole name: lower-cased, "ё" as "е", letters only,
// the runs of letters joined by single spaces. "Пётр-Иванов, 2" → "петр иванов".
QString normalizeName(const QString &text);

// The runs of letters of a lower-cased, "ё"-folded text.
QStringList nameWords(const QString &text);

// The first run of letters in comparison form, or empty.
QString firstNameWord(const QString &name);

// Whether the first words of two names agree up to a Russian case ending.
// Not symmetric at equal lengths: the first word is then the stem.
bool namesMatch(const QString &a, const QString &b);

// Whether a calendar event (its title and attendees) concerns the named person.
bool eventMentions(const QString &title, const QStringList &attendees, const QString &name);

// Trims spaces, tabs and other horizontal white space at both ends, never line breaks.
QString trimHorizontal(const QString &text);

} // namespace dunmar
