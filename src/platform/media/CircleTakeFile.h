#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace dunmar {

// One take of a circle: a square 720 × 720 H.264 (High, 2.3 Mbit/s, a key
// frame at least every 60 frames) and AAC (48 kHz mono, 64 kbit/s) MPEG-4
// file. Pictures are cropped to their centred square, scaled, and mirrored
// when asked. Not thread-safe: one thread drives a take from open to finish.
class CircleTakeFile
{
public:
    static constexpr int side = 720;
    static constexpr int frameRate = 30;
    static constexpr int videoBitRate = 2300000;
    static constexpr int audioRate = 48000;
    static constexpr int audioBitRate = 64000;

    // A picture in memory: an FFmpeg pixel format (AVPixelFormat) and its planes.
    struct Picture {
        int format = -1;
        int width = 0;
        int height = 0;
        const uint8_t *planes[4] = {};
        int strides[4] = {};
    };

    explicit CircleTakeFile(QString path);
    ~CircleTakeFile(); // an unfinished take is cancelled
    CircleTakeFile(const CircleTakeFile &) = delete;
    CircleTakeFile &operator=(const CircleTakeFile &) = delete;

    // Opens both encoders and writes the header (the file 0600); false with
    // error() set when the encoders or the file will not open.
    bool open();
    QString error() const;
    // A code for the diagnostics line of the last failure (FFmpeg's, or 0).
    int errorCode() const;

    // Converts a picture into the staged frame; false when it cannot be
    // converted. stagedLuma() is then the frame's brightness, 0 to 1, from a
    // 12 × 12 grid of its luma samples.
    bool stage(const Picture &picture, bool mirror);
    double stagedLuma() const;
    // Encodes the staged frame at `ptsUs`, microseconds from the file's start;
    // a time not after the last frame's is moved on by a tick. False on failure.
    bool writeStaged(int64_t ptsUs);
    // Mono float samples at 48 kHz starting at `ptsUs`; gaps are kept as
    // silence, overlaps cut. False on failure.
    bool writeAudio(const float *samples, int count, int64_t ptsUs);
    // Flushes both encoders and writes the index; the file ends a frame's
    // time after the last frame. False when the file is not whole (then it
    // is removed).
    bool finish();
    // Stops writing and removes the file.
    void cancel();

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace dunmar
