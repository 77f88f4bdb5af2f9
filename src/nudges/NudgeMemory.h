#pragma once

#include <QDateTime>
#include <QString>

namespace dunmar {

class MascotNudge;
class SettingsSuite;

// When each nudge was last accepted for showing: "nudgeShown-<id>", seconds
// since 1970. A nudge comes back only after its cool-down, 30 minutes for an
// urgent one and 3 hours for another.
class NudgeMemory
{
public:
    explicit NudgeMemory(SettingsSuite *settings) : m_settings(settings) {}

    // Whether the nudge may show at `now`; when it may, `now` is remembered for
    // it and the entries older than a day go.
    bool accept(const MascotNudge &nudge, const QDateTime &now);

    // The time stored for an id; 0 when absent, not a finite number or later
    // than `now` (a clock set back must not hold a nudge off for years).
    double shownAt(const QString &id, const QDateTime &now) const;

    static QString key(const QString &id) { return prefix + id; }
    static inline const QString prefix = QStringLiteral("nudgeShown-");
    static constexpr double urgentCoolDownSecs = 1800;
    static constexpr double coolDownSecs = 10800;
    // Past every cool-down: older entries are of no use.
    static constexpr double keepSecs = 86400;

private:
    void prune(double now);

    SettingsSuite *m_settings; // not owned
};

} // namespace dunmar
