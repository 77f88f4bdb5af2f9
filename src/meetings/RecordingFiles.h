#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// What a whole-file operation on recordings gives: the length of the
// recording it wrote, in seconds, or why it failed.
struct RecordingResult
{
    std::optional<double> seconds;
    QString error;
};

// Joins the extra recording onto the end of the main one (extra in any audio
// format, converted to 16 kHz mono). Writes "join-<UUID>.wav" beside the main
// file and replaces the main file with it atomically; on success the extra
// file is gone. On failure both files stay (the main one with its header
// repaired) and the join file goes.
RecordingResult appendRecording(const QString &extra, const QString &main);

// Converts any audio file FFmpeg can read into a recording at `destination`.
RecordingResult convertToRecording(const QString &source, const QString &destination);

} // namespace dunmar
