#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// Copies the packets of circle takes one after the other into a new MPEG-4
// at `output`, with shifted timestamps and no encoding: each take starts
// where the one before ends. Every take must open, hold its video and share
// the first take's coding; otherwise nothing is written and the result is
// false. The file is written beside `output` (0600) and renamed over it once
// whole; on failure no file of its own is left. Blocking; run it on a worker.
bool stitchVideoTakes(const QStringList &takes, const QString &output);

} // namespace dunmar
