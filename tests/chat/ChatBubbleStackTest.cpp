#include "chat/ChatBubbleStack.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;
using bubblestack::Layout;
using bubblestack::Piece;

namespace {

// A piece of a fixed ideal size that never grows past it.
Piece fixed(double w, double h)
{
    return [w, h](std::optional<double> width) { return QSizeF(width ? std::min(*width, w) : w, h); };
}

// A text of one line `w` wide, lines 20 high, wrapped at the width offered.
Piece text(double w)
{
    return [w](std::optional<double> width) {
        const double used = width ? std::min(*width, w) : w;
        return QSizeF(used, 20 * std::ceil(w / used));
    };
}

} // namespace

TEST(ChatBubbleStack, SizeIsTheWidestPieceAndTheHeightsWithTheirGaps)
{
    struct Case {
        const char *name;
        Layout layout;
        std::optional<double> proposal;
        std::vector<Piece> pieces;
        QSizeF size;
    };
    const Case cases[] = {
        {"three pieces", {false, 4, 0}, 200.0, {fixed(50, 20), fixed(80, 30), fixed(30, 40)}, {80, 98}},
        {"one piece has no gap", {false, 4, 0}, 200.0, {fixed(50, 20)}, {50, 20}},
        {"no pieces", {false, 4, 100}, 200.0, {}, {0, 0}},
        // 150 wide text offered 60: three lines.
        {"no width proposed", {false, 0, 60}, std::nullopt, {text(150), fixed(40, 10)}, {60, 70}},
        {"the proposal limits", {false, 2, 60}, 100.0, {text(150), fixed(40, 10)}, {100, 40 + 2 + 10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bubblestack::size(c.layout, c.proposal, c.pieces), c.size) << c.name;
}

TEST(ChatBubbleStack, PiecesGoDownAgainstTheirEdge)
{
    const std::vector<Piece> pieces{fixed(50, 20), fixed(80, 30), fixed(30, 40)};
    const QRectF bounds(10, 5, 80, 98);
    const std::vector<QRectF> leading = bubblestack::placeSubviews({false, 4, 0}, bounds, pieces);
    const std::vector<QRectF> expectedLeading{{10, 5, 50, 20}, {10, 29, 80, 30}, {10, 63, 30, 40}};
    EXPECT_EQ(leading, expectedLeading);
    // Trailing: each right edge on the bounds' right edge, 90.
    const std::vector<QRectF> trailing = bubblestack::placeSubviews({true, 4, 0}, bounds, pieces);
    const std::vector<QRectF> expectedTrailing{{40, 5, 50, 20}, {10, 29, 80, 30}, {60, 63, 30, 40}};
    EXPECT_EQ(trailing, expectedTrailing);
}

TEST(ChatBubbleStack, AWrappingPieceIsPlacedAtTheBoundsWidth)
{
    // Bounds 60 wide: the 150 wide text takes three lines, the stamp below it.
    const std::vector<QRectF> frames =
        bubblestack::placeSubviews({true, 3, 0}, QRectF(0, 0, 60, 73), {text(150), fixed(40, 10)});
    const std::vector<QRectF> expected{{0, 0, 60, 60}, {20, 63, 40, 10}};
    EXPECT_EQ(frames, expected);
}
