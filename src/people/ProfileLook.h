#pragma once

#include "cloud/CloudRecords.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// What a profile card looks like on screen: its presence line, and the round
// avatar of an account (colour, letter, badge) with its spoken words.
namespace dunmar::profile {

// "в сети", "был(а) в сети …", "не в сети", or none when nothing is known.
// Days are calendar days in the zone; times and dates in ru_RU or en_US.
std::optional<QString> presenceText(const cloud::Profile &card, const QDateTime &now, const QTimeZone &zone,
                                    bool english);
// The same against the clock and the app language.
std::optional<QString> presenceText(const cloud::Profile &card);

// 0 … 65535: hash = (31 × hash + scalar) mod 65536 over the text's scalars.
int stableNameHash(const QString &text);
// "#RRGGBB" or "RRGGBB" (either case), else the kit palette's colour of the seed.
QColor avatarColor(const QString &colorText, const QString &seed);
// The first grapheme of the trimmed name, upper-cased; "?" when nothing is left.
QString avatarLetter(const QString &name);

enum class Badge { None, Break, DayOff, Online };
// Break beats day off beats online; none without a card.
Badge avatarBadge(const std::optional<cloud::Profile> &card, const QDateTime &now);
// The one word the badge stands for: "на перерыве", "выходной", "в сети", or none.
QStringList presenceWords(const std::optional<cloud::Profile> &card, const QDateTime &now);
// Whether the card's schedule (if any) counts now as a day off in its own zone.
bool isDayOff(const cloud::Profile &card, const QDateTime &now);

// The working-hours chip of a card: a day off, outside the hours, or none
// (at work). A night shift (end before start) runs across midnight; equal
// start and end is never at work.
enum class HoursChip { None, DayOff, OffHours };
HoursChip hoursChip(const cloud::Hours &hours, const QDateTime &now);
bool atWork(int start, int end, int minuteOfDay);
// "График: Пн–Пт, 9:00–18:00 (Москва)".
QString hoursLine(const cloud::Hours &hours);
// "На перерыве · вернётся в 14:05" in the user's zone.
QString breakText(const QDateTime &until, const QTimeZone &zone);

// The badge's geometry for an avatar of the given size.
struct BadgeGeometry {
    double diameter = 0, dx = 0, dy = 0, ring = 0;
};
BadgeGeometry badgeGeometry(Badge badge, double size);

} // namespace dunmar::profile
