#pragma once

#include <cstdint>
#include <string>

namespace dunmar::bridge {

// A 16 kHz mono 16-bit PCM WAV file that is valid after every write: the
// header's sizes are patched each time samples land, so a track cut short by
// a crash or a vanished sound server still plays up to its last write.
class WavTrack
{
public:
    static constexpr int kRate = 16000;

    WavTrack() = default;
    ~WavTrack();
    WavTrack(const WavTrack &) = delete;
    WavTrack &operator=(const WavTrack &) = delete;

    // Creates the file. With `mayReplace` an existing regular file is
    // truncated; otherwise an existing file is refused. Symbolic links are
    // never followed. Returns false with `error()` set.
    bool create(const std::string &path, bool mayReplace);
    bool isOpen() const { return m_fd >= 0; }
    // Appends samples; false on a write error (the file keeps what it had).
    bool write(const int16_t *samples, int64_t count);
    // Appends `count` zero samples.
    bool writeSilence(int64_t count);
    void close();

    int64_t frames() const { return m_frames; }
    const std::string &error() const { return m_error; }

private:
    bool patchHeader();

    int m_fd = -1;
    int64_t m_frames = 0;
    std::string m_error;
};

} // namespace dunmar::bridge
