#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace dunmar {

class MeetingStore;
class PeopleStore;
class RemindersStore;
class SettingsSuite;
class TaskStore;
class TeamStore;

// What the awards count, as the stores hold it now.
struct AwardCounts {
    qint64 doneWork = 0;        // done tasks and completed reminders
    qint64 readyMeetings = 0;   // meetings with a ready plan
    qint64 assignments = 0;     // every assignment, done or not
    qint64 doneAssignments = 0;
    qint64 people = 0;          // records of the dossier
    qint64 bestStreak = 0;
};

// The stores the awards are counted from; a missing store counts nothing.
struct AwardSources {
    const TaskStore *tasks = nullptr;
    const RemindersStore *reminders = nullptr;
    const MeetingStore *meetings = nullptr;
    const TeamStore *team = nullptr;
    const PeopleStore *people = nullptr;
    const SettingsSuite *suite = nullptr; // the done days
};

// One of the ten fixed awards with its progress: the count reached, never
// above the target, and the target. Nothing of it is stored but the ids of
// those received (by the celebration), so the ids never change.
struct Award {
    QString id;
    QString icon; // a symbol name, or "#" and a short text drawn instead
    QString title;
    QString text;
    std::pair<qint64, qint64> progress;

    bool received() const { return progress.first >= progress.second; }
    bool operator==(const Award &) const = default;

    // The ten awards in their fixed order, with these counts.
    static QList<Award> table(const AwardCounts &counts);
    static AwardCounts count(const AwardSources &sources);
    static QList<Award> all(const AwardSources &sources) { return table(count(sources)); }
};

} // namespace dunmar
