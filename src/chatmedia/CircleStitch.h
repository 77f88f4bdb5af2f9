#pragma once

#include <QString>
#include <QStringList>
#include <qcorotask.h>

namespace dunmar::chatmedia {

// What stitching a circle's takes gave.
struct CircleStitchResult {
    bool ok = false; // false: the takes did not join; every take is kept
    QString file;    // the file to send: the stitched one, or `first` alone
};

// Joins a circle's takes end to end into a new "circle-<UUID>.mp4" in the
// private scratch folder (packets copied, not encoded again), off the main
// thread. With no further takes it gives `first` untouched. Once stitched,
// the further takes are removed; `first` never is. A take that cannot be
// placed fails the whole stitch with one diagnostics line, and no take is
// removed, so that the caller can offer to try again.
QCoro::Task<CircleStitchResult> stitchCircleTakes(QString first, QStringList rest);

} // namespace dunmar::chatmedia
