#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <qcorotask.h>

#include <optional>

// The still picture a circle shows until it plays: the first frame of a few
// moments that is bright enough, else the brightest of them.
namespace dunmar::chatmedia {

// Largest side of a cover, in pixels.
inline constexpr int coverSide = 540;
// Frames wider or taller than this give no cover: a peer chose them.
inline constexpr int coverLargestFrame = 4096;
// More candidate frames than this give no cover.
inline constexpr int coverMostDecodes = 20;
// A frame at least this bright ends the search.
inline constexpr double coverBrightEnough = 0.12;

// 0 (black) to 1 (white): the mean of 0.299 R + 0.587 G + 0.114 B over the
// image drawn into 16 × 16; 1 for an image that cannot be drawn.
double imageBrightness(const QImage &image);

// The times looked at for a video of d seconds, in order.
QList<double> coverCandidateTimes(double duration);

// The cover of a local video file, decoded at the given times (exact
// frames), at most coverSide on a side; the fallback duration stands in when
// the file does not tell its own. Blocking; none when nothing decodes.
std::optional<QImage> decodeVideoCover(const QString &path, double fallbackDuration,
                                       std::optional<QList<double>> times = std::nullopt);

// decodeVideoCover on a worker, through the posters' memory cache (24 MiB,
// keyed by path). Failures are not kept, so a later call tries again.
QCoro::Task<std::optional<QImage>> videoCoverFrame(QString path, double fallbackDuration);
// The cached cover of a path, if any.
std::optional<QImage> cachedVideoCover(const QString &path);
// Empties the posters' cache.
void clearVideoCovers();

} // namespace dunmar::chatmedia
