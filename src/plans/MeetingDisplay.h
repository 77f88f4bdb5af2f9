#pragma once

#include "meetings/Meeting.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace dunmar {

// What the plans list, its cards and the plan screen's header show of a
// meeting, read from the record only.
namespace meetingDisplay {

// "Сегодня", "Вчера", the short weekday within a week (also ahead), else
// "d MMM"; each word capitalised. `now` and its zone decide the days.
QString dateLabel(const QDateTime &createdAt, const QDateTime &now, bool english);
QString dateLabel(const Meeting &m);
qint64 doneTaskCount(const Meeting &m);
qint64 taskCount(const Meeting &m);
std::optional<PlanTask> nextOpenTask(const Meeting &m);
// The speaker's part of the summed turn lengths (negative lengths count 0),
// or an even split when no turn has a length.
double speakerShare(const Meeting &m, qint64 speaker);
// Pinned first, then newer first.
bool listOrder(const Meeting &a, const Meeting &b);
// The same order as plain numbers, for sorting many meetings: a key is
// before another exactly when listOrder puts its meeting first.
struct ListKey {
    bool pinned = false;
    qint64 created = 0; // ms since 1970; an invalid time is the oldest
    bool operator<(const ListKey &o) const { return pinned != o.pinned ? pinned : created > o.created; }
};
ListKey listKey(const Meeting &m);
bool isPinned(const Meeting &m);
// Whether the plan screen shows the analysed layout: stages, turns or a summary.
bool isAnalysed(const Meeting &m);
// The first stage holding an open task; none when no task is open.
std::optional<int> currentStage(const Meeting &m);
// The plan's progress spread over the stages: segment i of the card's bar.
double segmentFill(const Meeting &m, int segment);

} // namespace meetingDisplay
} // namespace dunmar
