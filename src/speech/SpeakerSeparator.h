#pragma once

#include <QList>

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

namespace dunmar {

// How the separator splits and groups speech.
struct SeparationOptions
{
    // The number of speakers when known (above 0); otherwise the distance threshold decides.
    std::optional<int> speakerCount;
    // Speech shorter than this (seconds) is left out; default 0.3 s.
    std::optional<double> minActiveOffset;
    // Clusters closer than this merge: the mean distance of their voice prints
    // (root mean square over the cepstral means and the pitch); default 2.0.
    std::optional<double> clusterDistanceThreshold;
    // Clusters of fewer pieces join their nearest larger cluster.
    std::optional<int> minClusterSize;

    static constexpr double kMinActive = 0.3;
    static constexpr double kThreshold = 2.0;
};

// One stretch the separator found, in seconds relative to the samples given,
// with the speaker's index (speakers are numbered in order of first speech).
struct SpeakerSegment
{
    float start = 0;
    float end = 0;
    int speaker = 0;
};

// Who speaks when, without a model: voice activity from the frame level,
// a voice print of every piece of speech (up to 2 s) from its mel cepstrum
// and pitch, and agglomerative clustering of the prints (average linkage).
// Segments never overlap and come in time order.
class SpeakerSeparator
{
public:
    static constexpr double kPieceSeconds = 2.0;

    // Stops early, with no segments, once `cancel` turns true.
    static QList<SpeakerSegment> separate(const float *samples, std::size_t count,
                                          const SeparationOptions &options = {},
                                          const std::atomic_bool *cancel = nullptr);

    // The clustering alone, over unit-length prints: one label per print,
    // numbered in order of first appearance.
    static std::vector<int> cluster(const std::vector<std::vector<float>> &prints,
                                    const SeparationOptions &options);

    // One voice's run inside a stretch, in 10 ms frames [first, last).
    struct FrameRun
    {
        std::size_t first = 0, last = 0;
        int speaker = 0;
        bool operator==(const FrameRun &) const = default;
    };
    static constexpr std::size_t kShortestTurnFrames = 50;
    // Runs under kShortestTurnFrames join a neighbour, the shortest first (the
    // first run the next one, any other the one before), and neighbours of
    // one voice become one run; a single run stays whatever its length.
    static std::vector<FrameRun> joinShortRuns(std::vector<FrameRun> runs);
};

} // namespace dunmar
