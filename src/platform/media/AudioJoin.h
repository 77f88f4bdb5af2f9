#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// Copies the audio packets of the inputs one after the other into a new .m4a
// at `output`, with shifted timestamps and no encoding. Inputs that do not
// open, hold no audio or no packets, or hold audio of another coding than
// the first one placed, are left out with no gap in their place. The file is
// written beside `output` (0600) and renamed over it once whole. Returns how
// many inputs were placed; with none, or on a write failure, it returns 0 and
// leaves no file of its own behind. Blocking; run it on a worker.
int joinAudioFiles(const QStringList &inputs, const QString &output);

} // namespace dunmar
