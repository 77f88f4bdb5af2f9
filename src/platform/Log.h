#pragma once

#include <QString>

#include <functional>

namespace dunmar::platform {

// Platform layers report events through this one sink. The program points it
// at its diagnostics log at start; until then lines go to the debug output.
using LogSink = std::function<void(const QString &line)>;

void setLogSink(LogSink sink);
void log(const QString &line);

} // namespace dunmar::platform
