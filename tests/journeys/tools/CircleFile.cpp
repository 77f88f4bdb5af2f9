// Writes a circle as the peer sends it, for the journeys: H.264 720 × 720
// with AAC 48 kHz mono in MPEG-4, black for the first second, then grey.
//
//   journey_circle_file <path> [seconds]
#include "TestCircleVideo.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    dunmar::test::TestCircle circle;
    circle.seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    return dunmar::test::writeTestCircle(argv[1], circle) ? 0 : 1;
}
