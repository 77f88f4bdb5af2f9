#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// Mixes the system-audio track of a call into the microphone recording, both
// 16 kHz mono, aligned by their first samples, at equal gain; sums above 0.9
// are compressed smoothly below 1. The result keeps the microphone file's
// length and replaces it atomically. False when the track is silent or empty
// (the microphone file stays); none when a file is not a 16 kHz mono WAV or
// cannot be read or written, with the reason in `error` when given. Both
// files stream in blocks, so memory stays bounded at any length.
std::optional<bool> mixCallTrack(const QString &systemTrack, const QString &microphoneFile, QString *error = nullptr);

} // namespace dunmar
