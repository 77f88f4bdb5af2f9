#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// Seconds of audio in the file: the container's length when it knows one,
// else the sum of the audio packets. None when the file does not open or
// holds no audio stream. Blocking; run it on a worker.
std::optional<double> audioFileDuration(const QString &path);

} // namespace dunmar
