#pragma once

#include <QImage>
#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

namespace dunmar {

// A deleted bubble's picture sampled into square cells, one particle each.
// Per-cell arrays hold cols × rows entries, row by row; rowLag one per row.
struct ChatDustGrid {
    int cols = 0, rows = 0;
    double cell = 4;                          // points
    std::vector<std::array<float, 4>> colors; // sRGB red, green, blue, opacity; not premultiplied
    std::vector<std::uint8_t> solid;          // the cell sheds a particle
    std::vector<float> vx, vy;                // travel at the end of the flight, right and up (points)
    std::vector<float> size;                  // the particle's side in cells
    std::vector<double> phase;                 // wobble phase, radians
    std::vector<double> lag;                  // extra start delay, seconds
    std::vector<double> rowLag;                // the row's start delay, seconds
};

// The picture's size in points is its device-independent size. A side of one
// point or less, or no picture at all, gives the empty grid.
ChatDustGrid renderChatDustSnapshot(const QImage &picture);

// What one frame of the dust shows, t seconds after the start, for a
// picture of w × h points: the strips of the picture still whole, and the
// flying squares with their colour (opacity already applied).
struct ChatDustFrame {
    struct Square {
        QRectF rect;
        std::array<float, 4> color;
    };
    std::vector<QRectF> intact;
    std::vector<Square> squares;
    bool drawsNothing() const { return intact.empty() && squares.empty(); }
};

void chatDustFrame(const ChatDustGrid &grid, double t, double w, double h, ChatDustFrame &out);

// Every particle has flown by then.
double chatDustEnd(const ChatDustGrid &grid);

} // namespace dunmar
