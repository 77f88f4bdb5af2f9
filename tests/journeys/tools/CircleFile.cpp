// Writes a circle as the peer sends it, for the journeys: H.264 720 × 720
// with AAC 48 kHz mono in MPEG-4, black for the first second, then grey.
// Its sound is a tone, or the speech of a 16-bit mono WAV file (espeak-ng's)
// brought to 48 kHz.
//
//   journey_circle_file <path> [seconds] [sound.wav]
#include "TestCircleVideo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The WAV's samples at 48 kHz, linearly interpolated; false when it is not
// 16-bit mono PCM.
bool readWav(const char *path, std::vector<float> &out)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    uint32_t rate = 0;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char *chunk = bytes.data() + at;
        // espeak-ng writing to a file leaves the data chunk's size unset.
        const std::size_t size = std::min<std::size_t>(le32(chunk + 4), bytes.size() - at - 8);
        if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
            const unsigned char *f = chunk + 8;
            format = (f[0] | f[1] << 8) == 1 && (f[2] | f[3] << 8) == 1 && (f[14] | f[15] << 8) == 16;
            rate = le32(f + 4);
        } else if (!std::memcmp(chunk, "data", 4) && format && rate) {
            std::vector<float> source(size / 2);
            for (std::size_t i = 0; i < source.size(); ++i)
                source[i] = float(int16_t(chunk[8 + 2 * i] | chunk[9 + 2 * i] << 8)) / 32768.0f;
            if (source.empty())
                return false;
            const std::size_t count = std::size_t(double(source.size()) * 48000 / rate);
            out.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const double x = double(i) * rate / 48000;
                const std::size_t k = std::size_t(x);
                const double next = k + 1 < source.size() ? source[k + 1] : source[k];
                out[i] = float(source[k] + (next - source[k]) * (x - double(k)));
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    dunmar::test::TestCircle circle;
    circle.seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    if (argc > 3 && !readWav(argv[3], circle.samples)) {
        std::fprintf(stderr, "journey_circle_file: %s is not a 16-bit mono WAV file\n", argv[3]);
        return 1;
    }
    return dunmar::test::writeTestCircle(argv[1], circle) ? 0 : 1;
}
