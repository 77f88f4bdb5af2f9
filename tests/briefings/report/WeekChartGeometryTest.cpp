#include "briefings/report/WeekChartGeometry.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::weekCharts;

namespace {

constexpr double chartEps = 1e-9;

QList<qint64> chartList(std::initializer_list<qint64> values)
{
    return QList<qint64>(values);
}

} // namespace

TEST(WeekChartGeometry, SevenDaysFromListsOfAnyLength)
{
    struct Case {
        QList<qint64> in;
        DayValues out;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0}},
        {chartList({3}), {3, 0, 0, 0, 0, 0, 0}},
        {chartList({1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6, 0}},
        {chartList({1, 2, 3, 4, 5, 6, 7}), {1, 2, 3, 4, 5, 6, 7}},
        {chartList({1, 2, 3, 4, 5, 6, 7, 8, 9}), {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sevenDays(c.in), c.out) << c.in.size();
    // From a view: what is not a number reads 0.
    EXPECT_EQ(sevenDays(QVariantList{QStringLiteral("x"), 2, QVariant()}), (DayValues{0, 2, 0, 0, 0, 0, 0}));
}

// 350 wide: seven slots of 50, centres 25, 75, …; 68 high: the zero rule at
// 54. Peak 4 gives the top 5.4, so one count is 10 points.
TEST(WeekChartGeometry, BarsUpToTodayOnBothWeeksScale)
{
    const BarsGeometry g = layoutBars({2, 0, 4, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 3}, 2, QSizeF(350, 68));
    EXPECT_NEAR(g.top, 5.4, chartEps);
    EXPECT_NEAR(g.baseline, 54, chartEps);
    EXPECT_NEAR(g.slotCentre[0], 25, chartEps);
    EXPECT_NEAR(g.slotCentre[6], 325, chartEps);

    EXPECT_NEAR(g.bars[0].rect.x(), 19.5, chartEps);
    EXPECT_NEAR(g.bars[0].rect.width(), 11, chartEps);
    EXPECT_NEAR(g.bars[0].rect.y(), 34, chartEps);
    EXPECT_NEAR(g.bars[0].rect.height(), 20, chartEps);
    EXPECT_TRUE(g.bars[0].labelled);
    EXPECT_NEAR(g.bars[0].label.x(), 25, chartEps);
    EXPECT_NEAR(g.bars[0].label.y(), 32, chartEps);

    EXPECT_NEAR(g.bars[1].rect.height(), 0, chartEps);
    EXPECT_FALSE(g.bars[1].labelled); // a 0 has no label

    EXPECT_NEAR(g.bars[2].rect.y(), 14, chartEps);
    EXPECT_NEAR(g.bars[2].rect.height(), 40, chartEps);
    EXPECT_EQ(g.bars[2].value, 4);

    // Thursday is after today: no bar although it holds 1.
    EXPECT_EQ(g.bars[3].value, 0);
    EXPECT_NEAR(g.bars[3].rect.height(), 0, chartEps);
    EXPECT_FALSE(g.bars[3].labelled);

    // The line spans all seven days.
    EXPECT_NEAR(g.ghost[0].y(), 44, chartEps);
    EXPECT_NEAR(g.ghost[5].y(), 44, chartEps);
    EXPECT_NEAR(g.ghost[6].x(), 325, chartEps);
    EXPECT_NEAR(g.ghost[6].y(), 24, chartEps);
}

TEST(WeekChartGeometry, EmptyWeeksAndMondays)
{
    // Nothing anywhere: the domain is 0 … 1.35 and the line lies on the rule.
    const BarsGeometry empty = layoutBars({}, {}, 6, QSizeF(350, 68));
    EXPECT_NEAR(empty.top, 1.35, chartEps);
    for (const auto &bar : empty.bars)
        EXPECT_NEAR(bar.rect.height(), 0, chartEps);
    for (const QPointF &p : empty.ghost)
        EXPECT_NEAR(p.y(), 54, chartEps);

    // Empty bars under last week's peak of 4: top 5.4, the line above them.
    const BarsGeometry quiet = layoutBars({}, {0, 4, 0, 0, 0, 0, 0}, 3, QSizeF(350, 68));
    EXPECT_NEAR(quiet.top, 5.4, chartEps);
    EXPECT_NEAR(quiet.ghost[1].y(), 14, chartEps);

    // Streak bars of 1: top 1.35, each about three quarters of the height.
    const BarsGeometry streak = layoutBars({1, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, 1, QSizeF(350, 68));
    EXPECT_NEAR(streak.bars[0].rect.height(), 54 / 1.35, chartEps);
    EXPECT_TRUE(streak.bars[1].labelled);

    // Monday: only Monday's bar.
    const BarsGeometry monday = layoutBars({2, 3, 3, 3, 3, 3, 3}, {}, 0, QSizeF(350, 68));
    EXPECT_GT(monday.bars[0].rect.height(), 0);
    for (size_t i = 1; i < 7; ++i)
        EXPECT_NEAR(monday.bars[i].rect.height(), 0, chartEps) << i;
}

TEST(WeekChartGeometry, ActivityPointsUpToTodayInSeriesOrder)
{
    const DayValues tasks{2, 0, 0, 1, 9, 0, 0};
    const DayValues meetings{1, 3, 0, 0, 0, 0, 0};
    const DayValues assignments{1, 0, 0, 0, 0, 0, 0};
    const QList<ActivityPoint> wednesday = activityPoints(3, tasks, meetings, assignments, 3);
    ASSERT_EQ(wednesday.size(), 3);
    EXPECT_EQ(wednesday[0], (ActivityPoint{3, 0, 1}));
    EXPECT_EQ(wednesday[1], (ActivityPoint{3, 1, 0}));
    EXPECT_EQ(wednesday[2], (ActivityPoint{3, 2, 0}));
    EXPECT_EQ(wednesday[1].identity(), QStringLiteral("3-Совещания"));
    EXPECT_EQ(wednesday[0].identity(), QStringLiteral("3-Дела"));
    EXPECT_TRUE(activityPoints(4, tasks, meetings, assignments, 3).isEmpty());
    EXPECT_EQ(activityData(tasks, meetings, assignments, 3).size(), 12);

    // Counts only after today: quiet.
    EXPECT_FALSE(hasActivity(activityData({0, 0, 0, 0, 5, 0, 0}, {}, {}, 3)));
    EXPECT_TRUE(hasActivity(activityData({}, {0, 0, 1, 0, 0, 0, 0}, {}, 3)));
}

TEST(WeekChartGeometry, ValueAxisSteps)
{
    const std::pair<qint64, qint64> cases[] = {
        {0, 1}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 5}, {25, 5}, {26, 10}, {50, 10}, {51, 20}, {101, 50}, {251, 100},
    };
    for (const auto &[peak, step] : cases)
        EXPECT_EQ(axisStep(peak), step) << peak;
}

// 376 wide: the value axis takes 26, seven slots of 50 from there (centres
// 51, 101, …). 170 high: the plot from 6 to 154. The tallest day holds 4:
// marks 0 … 4, one count is 37 points.
TEST(WeekChartGeometry, ActivityBarsStackBottomUp)
{
    const QList<ActivityPoint> points = activityData({2, 0, 0, 0, 0, 0, 0}, {1, 3, 0, 0, 0, 0, 0},
                                                     {1, 0, 0, 0, 0, 0, 0}, 2);
    const ActivityGeometry g = layoutActivity(points, QSizeF(376, 170));
    EXPECT_EQ(g.top, 4);
    ASSERT_EQ(g.ticks.size(), 5);
    EXPECT_NEAR(g.ticks[0].y, 154, chartEps);
    EXPECT_NEAR(g.ticks[4].y, 6, chartEps);
    EXPECT_EQ(g.ticks[2].value, 2);
    EXPECT_NEAR(g.ticks[2].y, 80, chartEps);

    ASSERT_EQ(g.segments.size(), 4); // zero counts leave no segment
    const QRectF expected[] = {
        {38, 80, 26, 74},  // Monday's two tasks
        {38, 43, 26, 37},  // its meeting on them
        {38, 6, 26, 37},   // its assignment on top
        {88, 43, 26, 111}, // Tuesday's three meetings
    };
    const int series[] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(g.segments[i].rect.x(), expected[i].x(), chartEps) << i;
        EXPECT_NEAR(g.segments[i].rect.y(), expected[i].y(), chartEps) << i;
        EXPECT_NEAR(g.segments[i].rect.width(), expected[i].width(), chartEps) << i;
        EXPECT_NEAR(g.segments[i].rect.height(), expected[i].height(), chartEps) << i;
        EXPECT_EQ(g.segments[i].series, series[i]) << i;
    }
}

// Lists of 0 to 9 entries with any today: the drawing reads seven days, never
// past a list's end, and keeps every mark inside the chart.
TEST(WeekChartGeometry, RandomWeekArraysOfAnyLength)
{
    QRandomGenerator rng(5117);
    int reached = 0;
    int shortLists = 0;
    int longLists = 0;
    for (int round = 0; round < 3000; ++round) {
        const auto randomList = [&] {
            QList<qint64> out;
            const int n = int(rng.bounded(10));
            for (int i = 0; i < n; ++i)
                out << (rng.bounded(10) == 0 ? -qint64(rng.bounded(5)) : qint64(rng.bounded(60)));
            return out;
        };
        const QList<qint64> values = randomList();
        const QList<qint64> ghost = randomList();
        const QList<qint64> meetings = randomList();
        const QList<qint64> assignments = randomList();
        const int today = int(rng.bounded(11)) - 2;
        shortLists += values.size() < 7;
        longLists += values.size() > 7;

        const BarsGeometry bars = layoutBars(sevenDays(values), sevenDays(ghost), today, QSizeF(300, 64));
        for (int i = 0; i < 7; ++i) {
            const auto &bar = bars.bars[size_t(i)];
            const bool shown = i <= clampDay(today) && i < values.size() && values[i] > 0;
            ASSERT_EQ(bar.rect.height() > 0, shown) << round << " day " << i;
            ASSERT_EQ(bar.labelled, shown) << round;
            ASSERT_GE(bar.rect.top(), -chartEps) << round;
            ASSERT_LE(bar.rect.bottom(), bars.baseline + chartEps) << round;
            // Room for the label above the highest bar.
            ASSERT_GE(bar.rect.top(), bars.baseline * (1 - 1 / 1.35) - chartEps) << round;
            if (i >= ghost.size())
                ASSERT_NEAR(bars.ghost[size_t(i)].y(), bars.baseline, chartEps) << round;
            ASSERT_GE(bars.ghost[size_t(i)].y(), -chartEps) << round;
        }

        const QList<ActivityPoint> points =
            activityData(sevenDays(values), sevenDays(meetings), sevenDays(assignments), today);
        ASSERT_EQ(points.size(), 3 * (clampDay(today) + 1)) << round;
        const ActivityGeometry chart = layoutActivity(points, QSizeF(376, 170));
        std::array<double, 7> stackTop{};
        stackTop.fill(chart.plot.bottom());
        for (const auto &s : chart.segments) {
            ASSERT_LE(s.day, clampDay(today)) << round;
            ASSERT_GT(s.value, 0) << round;
            // Each segment sits on the one below it.
            ASSERT_NEAR(s.rect.bottom(), stackTop[size_t(s.day)], 1e-6) << round;
            stackTop[size_t(s.day)] = s.rect.top();
            ASSERT_GE(s.rect.top(), chart.plot.top() - 1e-6) << round;
        }
        ASSERT_FALSE(chart.ticks.isEmpty());
        ASSERT_EQ(chart.ticks.last().value, chart.top) << round;
        ASSERT_LE(chart.ticks.size(), 6) << round;
        ++reached;
    }
    EXPECT_EQ(reached, 3000);
    EXPECT_GT(shortLists, 1000);
    EXPECT_GT(longLists, 300);
}
