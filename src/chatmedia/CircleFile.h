#pragma once

#include <QString>

namespace dunmar::chatmedia {

// A new empty 0600 "circle-<UUID>.mp4" in the private scratch folder; empty
// when it cannot be made.
QString createCircleFile();

} // namespace dunmar::chatmedia
