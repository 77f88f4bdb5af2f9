#pragma once

#include <QDate>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include "platform/events/EventTypes.h"

#include <optional>

namespace dunmar {

// How often a reminder or a task comes back: every `interval` units.
class RepeatRule
{
    Q_GADGET
    Q_PROPERTY(Unit unit MEMBER unit)
    Q_PROPERTY(qint64 interval MEMBER interval)
    Q_PROPERTY(QString label READ label)
public:
    enum class Unit { Day, Week, Month, Year };
    Q_ENUM(Unit)

    Unit unit = Unit::Day;
    qint64 interval = 1;
    // The weekday a weekly rule is bound to ("каждый понедельник"): 1 Sunday … 7 Saturday.
    std::optional<int> weekday;

    // A rule found in a phrase, with the stretch of the phrase (in its own
    // QString positions) that said it.
    struct Found;

    // The first repeat rule a free Russian or English phrase names; none when
    // it names none. Pure.
    static std::optional<Found> parse(const QString &text);

    // The rule for a series that starts on `day`: a weekday the day does not
    // fall on is let go, so that the series follows its first day.
    RepeatRule startingOn(QDate day) const;

    // The short text shown for the rule, in the interface language.
    QString label() const;

    static QString unitName(Unit unit);                     // "day", "week", …
    static std::optional<Unit> unitFromName(const QString &name);

    QJsonObject toJson() const;
    // None when a key is missing, "interval" is not an integer, "unit" is
    // unknown or "weekday" (written only when set) is not 1 to 7.
    static std::optional<RepeatRule> fromJson(const QJsonObject &o);

    friend bool operator==(const RepeatRule &, const RepeatRule &) = default;
};

struct RepeatRule::Found {
    RepeatRule rule;
    qsizetype start = 0;
    qsizetype length = 0;
};

// The rule as the event store keeps it, and back; an interval beyond the
// store's range is clamped to it.
events::Frequency frequencyOf(RepeatRule::Unit unit);
RepeatRule::Unit unitOf(events::Frequency frequency);
events::Recurrence recurrenceOf(const RepeatRule &rule);
RepeatRule repeatRuleOf(const events::Recurrence &recurrence);

inline size_t qHash(RepeatRule::Unit unit, size_t seed = 0) noexcept
{
    return ::qHash(int(unit), seed);
}

} // namespace dunmar

Q_DECLARE_METATYPE(dunmar::RepeatRule)
