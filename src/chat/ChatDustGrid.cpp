#include "chat/ChatDustGrid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dunmar {

namespace {
// One 64-bit linear congruential generator; a grid of one size always
// crumbles the same way.
class Draws
{
public:
    explicit Draws(std::uint64_t seed) : m_state(seed) {}
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 33) / 2147483648.0;
    }

private:
    std::uint64_t m_state;
};

constexpr double flight = 0.55;
} // namespace

ChatDustGrid renderChatDustSnapshot(const QImage &picture)
{
    ChatDustGrid grid;
    const QSizeF points = picture.deviceIndependentSize();
    const double w = points.width(), h = points.height();
    if (picture.isNull() || w <= 1 || h <= 1)
        return grid;
    grid.cell = std::max(std::sqrt(w * h / 1800.0), 3.5);
    const int cols = std::max(int(std::ceil(w / grid.cell)), 1);
    const int rows = std::max(int(std::ceil(h / grid.cell)), 1);

    QImage cells(cols, rows, QImage::Format_RGBA8888_Premultiplied);
    if (cells.isNull())
        return grid;
    cells.fill(Qt::transparent);
    {
        QPainter p(&cells);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QImage source = picture;
        source.setDevicePixelRatio(1);
        p.drawImage(QRectF(0, 0, cols, rows), source);
    }
    grid.cols = cols;
    grid.rows = rows;
    const size_t n = size_t(cols) * size_t(rows);
    grid.colors.resize(n);
    grid.solid.resize(n);
    grid.vx.resize(n);
    grid.vy.resize(n);
    grid.size.resize(n);
    grid.phase.resize(n);
    grid.lag.resize(n);
    grid.rowLag.resize(size_t(rows));

    Draws r((std::uint64_t(rows) + std::uint64_t(cols) * 7919ULL) ^ 0x9E3779B97F4A7C15ULL);
    for (int i = 0; i < rows; ++i)
        grid.rowLag[size_t(i)] = 0.09 * r.next();
    for (int i = 0; i < rows; ++i) {
        const uchar *line = cells.constScanLine(i);
        for (int j = 0; j < cols; ++j) {
            const size_t at = size_t(i) * size_t(cols) + size_t(j);
            const uchar *px = line + 4 * j;
            const double a = px[3] / 255.0;
            grid.solid[at] = a > 0.12;
            const double k = 0.86 + 0.3 * r.next();
            auto channel = [&](uchar c) { return a > 0 ? float(std::min(k * (c / 255.0) / a, 1.0)) : 0.0f; };
            grid.colors[at] = {channel(px[0]), channel(px[1]), channel(px[2]), float(a)};
            grid.vx[at] = float(16 + 54 * r.next());
            grid.vy[at] = float(26 + 70 * r.next());
            grid.size[at] = float(0.55 + 0.95 * r.next());
            grid.phase[at] = 2 * std::numbers::pi * r.next();
            grid.lag[at] = 0.05 * r.next();
        }
    }
    return grid;
}

void chatDustFrame(const ChatDustGrid &grid, double t, double w, double h, ChatDustFrame &out)
{
    out.intact.clear();
    out.squares.clear();
    if (grid.cols < 1)
        return;
    const double cell = grid.cell;
    const int cols = grid.cols;
    for (int i = 0; i < grid.rows; ++i) {
        const double rowLag = grid.rowLag[size_t(i)];
        const double unlimited = std::ceil(cols * 2 * (t - rowLag));
        const int gone = int(std::clamp(unlimited, 0.0, double(cols)));
        if (unlimited < cols) {
            const double x = cell * gone;
            // Half a point over the next row hides the seams; nothing below the picture.
            const double y = cell * i;
            const double bottom = std::min(y + cell + 0.5, h);
            if (bottom > y && w > x)
                out.intact.emplace_back(x, y, w - x, bottom - y);
        }
        for (int j = 0; j < gone; ++j) {
            const size_t n = size_t(i) * size_t(cols) + size_t(j);
            if (!grid.solid[n])
                continue;
            double p = (t - (0.5 * j / cols + rowLag + grid.lag[n])) / flight;
            if (p >= 1)
                continue;
            p = std::max(p, 0.0);
            const double e = std::pow(p, 1.6);
            const double wobble = p * 4 * std::sin(11 * t + grid.phase[n]);
            const double cx = cell * (j + 0.5) + e * grid.vx[n] + wobble;
            const double cy = cell * (i + 0.5) - e * grid.vy[n] + 0.5 * wobble;
            const double side = cell * grid.size[n] * (1 - 0.45 * p);
            auto color = grid.colors[n];
            color[3] = float(color[3] * std::pow(1 - p, 1.3));
            out.squares.push_back({QRectF(cx - side / 2, cy - side / 2, side, side), color});
        }
    }
}

double chatDustEnd(const ChatDustGrid &grid)
{
    double end = 0;
    for (int i = 0; i < grid.rows; ++i)
        end = std::max(end, grid.rowLag[size_t(i)] + 0.5 + 0.05 + flight);
    return end;
}

} // namespace dunmar
