#pragma once

#include <QString>

namespace dunmar::bench {

// What a start-up benchmark's home holds.
struct HomeSize {
    int tasks = 10'000; // the newest `openTasks` open, the others done
    int openTasks = 1'000; // each with its reminder, as the mirror makes it
    int meetings = 100;
};

// Writes a home whose first run is over (the main screen shows at start)
// through the stores themselves, so every file is in their own format.
// DUNMAR_HOME is set to `home` for this process.
void writeStartHome(const QString &home, const HomeSize &size);

} // namespace dunmar::bench
