// Writes the four call sounds as 48 kHz mono 16-bit WAV files into the folder
// named on the command line. Run at build time; the sounds are made here from
// sine tones, nothing is taken from elsewhere.
//   dunmar-ringback   5.0 s: 425 Hz for 1 s, then 4 s of quiet (one loop)
//   dunmar-ringtone   3.0 s: four soft two-note chimes in 2 s, then 1 s of quiet
//   dunmar-connected  0.5 s: two rising notes (659 Hz, then 880 Hz)
//   dunmar-hangup     0.6 s: three falling beeps (620, 520, 420 Hz)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr double pi = 3.14159265358979323846;

struct Note {
    double start;     // seconds
    double length;    // seconds
    double frequency; // Hz
    double level;     // 0…1
    double decay;     // per second; 0 keeps the level
};

std::vector<double> render(double seconds, const std::vector<Note> &notes)
{
    std::vector<double> out(size_t(std::lround(seconds * rate)), 0.0);
    for (const Note &n : notes) {
        const size_t from = size_t(std::lround(n.start * rate));
        const size_t count = size_t(std::lround(n.length * rate));
        const size_t ramp = rate / 200; // 5 ms in and out, so no clicks
        for (size_t i = 0; i < count && from + i < out.size(); ++i) {
            const double t = double(i) / rate;
            double gain = n.level * std::exp(-n.decay * t);
            if (i < ramp)
                gain *= double(i) / ramp;
            if (count - i < ramp)
                gain *= double(count - i) / ramp;
            out[from + i] += gain * std::sin(2 * pi * n.frequency * t);
        }
    }
    return out;
}

void put16(std::string &b, uint16_t v)
{
    b += char(v & 0xff);
    b += char(v >> 8);
}

void put32(std::string &b, uint32_t v)
{
    put16(b, uint16_t(v & 0xffff));
    put16(b, uint16_t(v >> 16));
}

bool write(const std::string &path, const std::vector<double> &samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string b = "RIFF";
    put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1); // integer PCM
    put16(b, 1); // mono
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, dataBytes);
    for (double s : samples) {
        const double clipped = std::fmax(-1.0, std::fmin(1.0, s));
        put16(b, uint16_t(int16_t(std::lround(clipped * 32767))));
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";

    const auto ringback = render(5.0, {{0.0, 1.0, 425, 0.5, 0}});

    std::vector<Note> ring;
    for (int k = 0; k < 4; ++k) {
        ring.push_back({k * 0.5, 0.25, 784, 0.35, 3});
        ring.push_back({k * 0.5 + 0.25, 0.25, 988, 0.35, 3});
    }
    const auto ringtone = render(3.0, ring);

    const auto connected = render(0.5, {{0.0, 0.2, 659, 0.5, 4}, {0.2, 0.3, 880, 0.5, 5}});

    const auto hangup = render(0.6, {{0.0, 0.15, 620, 0.45, 0}, {0.2, 0.15, 520, 0.45, 0}, {0.4, 0.15, 420, 0.45, 0}});

    const bool ok = write(dir + "dunmar-ringback.wav", ringback) && write(dir + "dunmar-ringtone.wav", ringtone)
        && write(dir + "dunmar-connected.wav", connected) && write(dir + "dunmar-hangup.wav", hangup);
    if (!ok) {
        std::fprintf(stderr, "cannot write the call sounds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
