#pragma once

#include "meetings/Meeting.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace dunmar {

// An open plan task that a meeting said was someone's job.
struct AssignSuggestion {
    QUuid meetingID;
    QString meetingTitle;
    PlanTask task;
    QString person; // the owning speaker's name
};

// Plan tasks not done, owned by a named speaker (not "Голос …" nor
// "Speaker …") and not handed out yet, in meeting and stage order.
// `delegated` is the store's set of plan tasks already handed out.
QList<AssignSuggestion> meetingAssignSuggestions(const QList<Meeting> &meetings, const QSet<QUuid> &delegated);

} // namespace dunmar
