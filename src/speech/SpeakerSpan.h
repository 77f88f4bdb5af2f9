#pragma once

namespace dunmar {

// One stretch of one speaker, in seconds from the start of the recording.
struct SpeakerSpan
{
    double start = 0;
    double end = 0;
    int speaker = 0;
    friend bool operator==(const SpeakerSpan &, const SpeakerSpan &) = default;
};

} // namespace dunmar
