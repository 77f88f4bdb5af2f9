#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dunmar::test {

// A video as a circle is sent: H.264 (libx264) in MPEG-4, with AAC 48 kHz
// mono sound, every frame one grey whose level (0–255) the function gives
// for its time in seconds, flat or with moving stripes.
struct TestCircle {
    double seconds = 3;
    int width = 720;
    int height = 720;
    int fps = 30;
    bool sound = true;
    std::function<int(double)> greyAt = [](double t) { return t < 1.0 ? 0 : 128; };
    // Diagonal stripes of this amplitude moving across the grey (0: flat).
    int stripes = 0;
    // The sound at 48 kHz (silence after its end); empty: a 330 Hz tone.
    std::vector<float> samples;
};

// Writes it; false (with a line on stderr) when a step fails.
bool writeTestCircle(const std::string &path, const TestCircle &circle);

} // namespace dunmar::test
