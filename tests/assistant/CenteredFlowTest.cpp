#include "assistant/CenteredFlow.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dunmar::assistant;

namespace {

QList<QList<qsizetype>> indices(const QList<CenteredFlow::Line> &lines)
{
    QList<QList<qsizetype>> out;
    for (const auto &l : lines) {
        QList<qsizetype> row;
        for (const auto &i : l.items)
            row << i.index;
        out << row;
    }
    return out;
}

constexpr qreal none = std::numeric_limits<qreal>::infinity();

TEST(CenteredFlow, BreaksLinesByWidthWithHalfAPointOfSlack)
{
    struct Case {
        const char *name;
        QList<QSizeF> children;
        qreal width;
        QList<QList<qsizetype>> lines;
        QSizeF size;
    };
    const QList<Case> cases = {
        {"nothing", {}, 100, {}, {100, 0}},
        {"nothing, no width", {}, none, {}, {0, 0}},
        // 87 + 7 + 40 = 134 > 100.5: the third child starts line two; 30 + 2 + 30.
        {"three of 40", {{40, 30}, {40, 30}, {40, 30}}, 100, {{0, 1}, {2}}, {100, 62}},
        {"100.4 fits", {{50, 10}, {43.4, 10}}, 100, {{0, 1}}, {100, 10}},
        {"100.6 does not", {{50, 10}, {43.6, 10}}, 100, {{0}, {1}}, {100, 22}},
        {"no width: one line", {{40, 30}, {40, 20}, {40, 30}}, none, {{0, 1, 2}}, {134, 30}},
        {"wider than the width", {{150, 20}}, 100, {{0}}, {100, 20}},
        {"a wide one between", {{30, 10}, {150, 10}, {30, 10}}, 100, {{0}, {1}, {2}}, {100, 34}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indices(CenteredFlow::lines(c.children, c.width, 7)), c.lines);
        EXPECT_EQ(CenteredFlow::sizeThatFits(c.children, c.width, 7, 2), c.size);
    }
}

TEST(CenteredFlow, CentresEveryLineAndEveryChildInItsLine)
{
    // Line one is 87 wide: it starts at 50 − 43.5; line two (40) at 30, 32 lower.
    const QList<QPointF> three = CenteredFlow::place({{40, 30}, {40, 30}, {40, 30}}, {0, 0, 100, 62}, 7, 2);
    EXPECT_EQ(three, (QList<QPointF>{{6.5, 0}, {53.5, 0}, {30, 32}}));
    // Heights 20 and 30 on one line of 67: the shorter sits 5 below its top.
    const QList<QPointF> mixed = CenteredFlow::place({{30, 20}, {30, 30}}, {0, 10, 100, 30}, 7, 2);
    EXPECT_EQ(mixed, (QList<QPointF>{{16.5, 15}, {53.5, 10}}));
    // A child wider than the bounds stays centred, starting left of them.
    EXPECT_EQ(CenteredFlow::place({{150, 20}}, {0, 0, 100, 20}, 7, 2), (QList<QPointF>{{-25, 0}}));
}

} // namespace
