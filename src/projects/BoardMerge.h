#pragma once

#include "projects/Project.h"

#include <QJsonObject>

namespace dunmar {

struct BoardMerge
{
    Project project;
    // Local changes the reply's board lacks: the caller pushes again.
    bool localNewer = false;
};

// Merges a back-end reply (its envelope and its board) into a copy of the
// local board: the header and each card by their stamps (a tie goes to the
// reply, stamps are whole milliseconds), removals by tombstones, files joined
// by id both ways. `now` is this device's clock: it stands in for a missing
// creation date, and the reply's stamps (metaAt, a card's createdAt and
// updatedAt, tombstones) are taken as at most `now` + 60 s (peerStamp).
BoardMerge mergeBoard(Project local, const QJsonObject &reply, const QDateTime &now);

} // namespace dunmar
