#pragma once

#include <QString>

namespace dunmar::test {

// A short MPEG-4 file made with libavformat and libavcodec: a 64 × 64 video
// track (MPEG-4 part 2, 15 frames a second) when `video`, and an AAC track
// (48 kHz mono) of a 440 Hz tone at amplitude 0.3 when `sound`. False when it
// could not be written.
bool writeTestVideo(const QString &path, double seconds, bool video, bool sound);

} // namespace dunmar::test
