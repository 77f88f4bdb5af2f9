#pragma once

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <optional>

// Loudness bars of a voice recording, earliest first: computed bars lie in
// [0.08, 1], placeholder bars in [0.25, 0.85). Results are kept in one
// memory cache by a key the caller picks (emptied whole past 300 entries).
namespace dunmar::chatmedia {

using WaveBars = QList<float>;

// How much of a file the analysis reads at most: past either bound the
// file yields no bars (a peer's file could be hours of sound).
struct WaveformLimits {
    double seconds = 30 * 60;
    qint64 sampleBytes = 64ll << 20;
};

struct WaveformResult {
    std::optional<WaveBars> bars;
    // The length of the sound read, when bars came out.
    double seconds = 0;
    // Why a readable file gave no bars: empty, or the bound it passed.
    QString stopped;
};

// Blocking; off the main thread only. Each bar is √(level ÷ loudest level)
// of its stretch's RMS, at least 0.08; stretches past a short file are 0.08.
WaveformResult computeVoiceWaveform(const QString &path, int count, WaveformLimits limits = {});

// Main thread. A cached entry of `count` bars, else computed on a worker and
// cached; none for a file that cannot be analysed (one log line when a
// bound stopped it).
QCoro::Task<std::optional<WaveBars>> loadVoiceWaveform(QString path, QString key, int count,
                                                       WaveformLimits limits = {});
std::optional<WaveBars> cachedVoiceWaveform(const QString &key);
// The length of the file whose bars are cached under the key.
std::optional<double> cachedVoiceSeconds(const QString &key);
// Pure: FNV-1a of the seed's UTF-8 drives a 64-bit LCG; count bars.
WaveBars placeholderWaveform(const QString &seed, int count);

// Tests: the cache's size and emptying it.
int voiceWaveformCacheSize();
void clearVoiceWaveformCache();

inline constexpr int voiceWaveformCacheLimit = 300;

} // namespace dunmar::chatmedia
