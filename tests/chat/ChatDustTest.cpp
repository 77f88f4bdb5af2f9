#include "chat/ChatDustGrid.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

QImage picture(int w, int h, QColor fill = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// cols × rows cells of 10 points, every one solid and white, still, with no
// lag of its own, a wobble that starts at zero; rows wait 0.1 s, 0.2 s, ….
ChatDustGrid handGrid(int cols, int rows)
{
    ChatDustGrid g;
    g.cols = cols;
    g.rows = rows;
    g.cell = 10;
    const size_t n = size_t(cols * rows);
    g.colors.assign(n, {1, 1, 1, 1});
    g.solid.assign(n, 1);
    g.vx.assign(n, 0);
    g.vy.assign(n, 0);
    g.size.assign(n, 1);
    g.phase.assign(n, 0);
    g.lag.assign(n, 0);
    for (int i = 0; i < rows; ++i)
        g.rowLag.push_back(0.1 * (i + 1));
    return g;
}

} // namespace

TEST(ChatDustGrid, CellsFollowThePicturesArea)
{
    struct Case {
        int w, h;
        double cell;
        int cols, rows;
    };
    // 300 × 60: √10 is below 3.5; 900 × 400: √200 ≈ 14.14.
    const Case cases[] = {{300, 60, 3.5, 86, 18}, {900, 400, std::sqrt(200.0), 64, 29}, {2, 2, 3.5, 1, 1}};
    for (const Case &c : cases) {
        const ChatDustGrid g = renderChatDustSnapshot(picture(c.w, c.h));
        EXPECT_NEAR(g.cell, c.cell, 1e-9) << c.w << "x" << c.h;
        EXPECT_EQ(g.cols, c.cols) << c.w << "x" << c.h;
        EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h;
        const size_t n = size_t(c.cols * c.rows);
        for (size_t size : {g.colors.size(), g.solid.size(), g.vx.size(), g.vy.size(), g.size.size(),
                            g.phase.size(), g.lag.size()})
            EXPECT_EQ(size, n);
        EXPECT_EQ(g.rowLag.size(), size_t(c.rows));
    }
}

TEST(ChatDustGrid, ThePointsOfAPictureCountNotItsPixels)
{
    // 600 × 120 pixels at scale 2 is a 300 × 60 point bubble.
    QImage sharp = picture(600, 120);
    sharp.setDevicePixelRatio(2);
    const ChatDustGrid g = renderChatDustSnapshot(sharp);
    EXPECT_EQ(g.cols, 86);
    EXPECT_EQ(g.rows, 18);
}

TEST(ChatDustGrid, NoPictureOrAThinOneGivesTheEmptyGrid)
{
    for (const QImage &image : {picture(1, 500), picture(500, 1), QImage()}) {
        const ChatDustGrid g = renderChatDustSnapshot(image);
        EXPECT_EQ(g.cols, 0);
        EXPECT_EQ(g.rows, 0);
        EXPECT_EQ(g.cell, 4);
        EXPECT_TRUE(g.colors.empty());
        EXPECT_TRUE(g.rowLag.empty());
    }
}

TEST(ChatDustGrid, SamplesTheColoursOfTheBandsAndLeavesTransparencyBehind)
{
    // Three bands 100 points wide: red, blue at opacity 64/255, nothing.
    QImage image(300, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, 100, 60, QColor(255, 0, 0));
        p.fillRect(100, 0, 100, 60, QColor(0, 0, 255, 64));
    }
    const ChatDustGrid g = renderChatDustSnapshot(image);
    ASSERT_EQ(g.cols, 86);
    ASSERT_EQ(g.rows, 18);
    // A cell is 300 / 86 ≈ 3.49 pixels wide: column 28 holds the first edge,
    // column 57 the second; the cells beside them are left out.
    int red = 0, blue = 0, empty = 0;
    for (int i = 0; i < g.rows; ++i) {
        for (int j = 0; j < g.cols; ++j) {
            const size_t n = size_t(i * g.cols + j);
            const auto &c = g.colors[n];
            if (j <= 26) {
                ++red;
                EXPECT_TRUE(g.solid[n]);
                // Brightened by 0.86 to 1.16, capped at 1.
                EXPECT_GE(c[0], 0.86f - 1e-6f);
                EXPECT_LE(c[0], 1.0f);
                EXPECT_EQ(c[1], 0.0f);
                EXPECT_EQ(c[2], 0.0f);
                EXPECT_FLOAT_EQ(c[3], 1.0f);
            } else if (j >= 31 && j <= 55) {
                ++blue;
                EXPECT_TRUE(g.solid[n]); // 0.25 is over 0.12
                EXPECT_EQ(c[0], 0.0f);
                EXPECT_EQ(c[1], 0.0f);
                EXPECT_GE(c[2], 0.86f - 0.02f); // un-premultiplied from 8 bits
                EXPECT_LE(c[2], 1.0f);
                EXPECT_NEAR(c[3], 64.0 / 255.0, 1e-6);
            } else if (j >= 60) {
                ++empty;
                EXPECT_FALSE(g.solid[n]);
                for (float v : c)
                    EXPECT_EQ(v, 0.0f);
            }
        }
    }
    EXPECT_EQ(red, 27 * 18);
    EXPECT_EQ(blue, 25 * 18);
    EXPECT_EQ(empty, 26 * 18);
}

TEST(ChatDustGrid, OneGridSizeAlwaysCrumblesTheSameWay)
{
    const ChatDustGrid a = renderChatDustSnapshot(picture(300, 60, Qt::red));
    const ChatDustGrid b = renderChatDustSnapshot(picture(300, 60, Qt::transparent));
    EXPECT_EQ(a.rowLag, b.rowLag);
    EXPECT_EQ(a.vx, b.vx);
    EXPECT_EQ(a.vy, b.vy);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.lag, b.lag);
    EXPECT_NE(a.solid, b.solid);
    // The generator's first two draws for an 86 × 18 grid, from its rule:
    // seed (18 + 86 × 7919) xor 0x9E3779B97F4A7C15, one step each.
    EXPECT_NEAR(a.rowLag[0], 0.05077035196591168, 1e-12);
    EXPECT_NEAR(a.rowLag[1], 0.05061417452059686, 1e-12);
    // Every draw stays in its range.
    for (size_t n = 0; n < a.vx.size(); ++n) {
        EXPECT_GE(a.vx[n], 16);
        EXPECT_LT(a.vx[n], 70);
        EXPECT_GE(a.vy[n], 26);
        EXPECT_LT(a.vy[n], 96);
        EXPECT_GE(a.size[n], 0.55f);
        EXPECT_LT(a.size[n], 1.5f);
        EXPECT_GE(a.phase[n], 0);
        EXPECT_LT(a.phase[n], 2 * M_PI);
        EXPECT_GE(a.lag[n], 0);
        EXPECT_LT(a.lag[n], 0.05);
    }
    for (double lag : a.rowLag) {
        EXPECT_GE(lag, 0);
        EXPECT_LT(lag, 0.09);
    }
}

TEST(ChatDustFrame, BeforeTheFirstRowStartsThePictureIsWhole)
{
    ChatDustFrame f;
    chatDustFrame(handGrid(4, 2), 0, 40, 20, f);
    ASSERT_EQ(f.intact.size(), 2u);
    // Each strip reaches half a point into the next row; none below the picture.
    EXPECT_EQ(f.intact[0], QRectF(0, 0, 40, 10.5));
    EXPECT_EQ(f.intact[1], QRectF(0, 10, 40, 10));
    EXPECT_TRUE(f.squares.empty());
}

TEST(ChatDustFrame, RowsAreWipedFromTheLeftAfterTheirDelay)
{
    ChatDustFrame f;
    // t = 0.35: row 0 (delay 0.1) has ⌈8 × 0.25⌉ = 2 cells gone, row 1 (delay 0.2) ⌈8 × 0.15⌉ = 2.
    chatDustFrame(handGrid(4, 2), 0.35, 40, 20, f);
    ASSERT_EQ(f.intact.size(), 2u);
    EXPECT_EQ(f.intact[0], QRectF(20, 0, 20, 10.5));
    EXPECT_EQ(f.intact[1], QRectF(20, 10, 20, 10));
    ASSERT_EQ(f.squares.size(), 4u);
    // Row 0 column 0 started at 0.1: p = 0.25 / 0.55; column 1 at 0.225.
    const double p = 0.25 / 0.55;
    EXPECT_NEAR(f.squares[0].rect.width(), 10 * (1 - 0.45 * p), 1e-9);
    EXPECT_NEAR(f.squares[0].color[3], std::pow(1 - p, 1.3), 1e-6);
    const double p1 = (0.35 - 0.225) / 0.55;
    EXPECT_NEAR(f.squares[1].rect.width(), 10 * (1 - 0.45 * p1), 1e-9);

    // All gone: a row fully wiped leaves no strip.
    chatDustFrame(handGrid(4, 2), 0.75, 40, 20, f);
    EXPECT_TRUE(f.intact.empty());
}

TEST(ChatDustFrame, AParticleHalfwayIsAtFortyPercentAndShrunk)
{
    ChatDustGrid g = handGrid(4, 1);
    // Row 0, column 0 starts at 0.1; p = 0.5 at t = 0.375. The phase cancels
    // the wobble there: sin(11 × 0.375 − 4.125) = 0.
    g.vx[0] = 20;
    g.vy[0] = 30;
    g.phase[0] = -4.125;
    g.colors[0] = {0.2f, 0.4f, 0.6f, 0.8f};
    ChatDustFrame f;
    chatDustFrame(g, 0.375, 40, 10, f);
    ASSERT_FALSE(f.squares.empty());
    const auto &s = f.squares[0];
    // e = 0.5^1.6 ≈ 0.329877; side 10 × (1 − 0.225) = 7.75; opacity 0.8 × 0.5^1.3 ≈ 0.8 × 0.406126.
    EXPECT_NEAR(s.rect.width(), 7.75, 1e-9);
    EXPECT_NEAR(s.rect.height(), 7.75, 1e-9);
    EXPECT_NEAR(s.rect.center().x(), 5 + 0.329877 * 20, 1e-5);
    EXPECT_NEAR(s.rect.center().y(), 5 - 0.329877 * 30, 1e-5);
    EXPECT_NEAR(s.color[3], 0.8 * 0.406126, 1e-5);
    EXPECT_FLOAT_EQ(s.color[0], 0.2f);
}

TEST(ChatDustFrame, AParticleWaitingForItsLagSitsWholeOnItsCell)
{
    ChatDustGrid g = handGrid(4, 1);
    g.lag[0] = 0.05;
    ChatDustFrame f;
    // Just past the row's start: column 0 is wiped, its particle not yet moving.
    chatDustFrame(g, 0.1001, 40, 10, f);
    ASSERT_EQ(f.squares.size(), 1u);
    EXPECT_EQ(f.squares[0].rect, QRectF(0, 0, 10, 10));
    EXPECT_FLOAT_EQ(f.squares[0].color[3], 1.0f);
}

TEST(ChatDustFrame, CellsThatAreNotSolidLeaveAGapAndAnEmptyGridDrawsNothing)
{
    ChatDustGrid g = handGrid(4, 1);
    std::fill(g.solid.begin(), g.solid.end(), 0);
    ChatDustFrame f;
    chatDustFrame(g, 0.3, 40, 10, f);
    EXPECT_TRUE(f.squares.empty());
    EXPECT_FALSE(f.intact.empty());

    chatDustFrame(ChatDustGrid{}, 0, 40, 10, f);
    EXPECT_TRUE(f.drawsNothing());
    // Once every particle has flown, nothing is left.
    chatDustFrame(handGrid(4, 2), chatDustEnd(handGrid(4, 2)), 40, 20, f);
    EXPECT_TRUE(f.drawsNothing());
}
