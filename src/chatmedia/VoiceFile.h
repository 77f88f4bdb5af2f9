#pragma once

#include <QString>

namespace dunmar::chatmedia {

// A new empty 0600 "voice-<UUID>.m4a" in the private scratch folder; empty
// when it cannot be made.
QString createVoiceFile();

} // namespace dunmar::chatmedia
