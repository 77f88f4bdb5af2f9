#pragma once

#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <optional>

namespace dunmar::chatmedia {

// Joins voice segments end to end into a new "voice-<UUID>.m4a" in the
// private scratch folder (packets copied, not encoded again), off the main
// thread. None when nothing could be placed. Never deletes its inputs.
QCoro::Task<std::optional<QString>> joinVoiceSegments(QStringList segments);

} // namespace dunmar::chatmedia
