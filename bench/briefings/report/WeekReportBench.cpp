// The week report's charts as one drawing pass paints them (the activity
// chart and the four tiles' bars, at twice the pixels of a point), and the
// figures the sheet works out from a week on every refresh. Goals: a frame
// of the charts under 16 ms; the figures of 2 000 people under 16 ms.
#include "briefings/report/WeekChartItems.h"
#include "briefings/report/WeekReportSections.h"
#include "briefings/week/WeekReport.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

// A busy week on Sunday: hundreds a day, so the labels and stacks are full.
WeekData busyWeek(int people)
{
    WeekData w;
    w.today = 6;
    w.tasks = {120, 340, 95, 410, 260, 30, 12};
    w.meetings = {8, 12, 6, 14, 9, 0, 1};
    w.assignments = {40, 55, 38, 61, 47, 3, 2};
    w.prevTasks = {110, 300, 150, 390, 280, 20, 10};
    w.prevMeetings = {7, 10, 8, 12, 11, 1, 0};
    w.prevAssignments = {35, 50, 42, 58, 44, 2, 1};
    w.active = {true, true, true, true, true, true, false};
    w.prevActive = {true, true, true, true, true, false, false};
    w.prevSpan = {1260, 49, 232, 5};
    w.streak = 41;
    w.range = QStringLiteral("14 декабря — 20 декабря");
    for (int i = 0; i < people; ++i)
        w.people << WeekPerson{QStringLiteral("Сотрудник %1").arg(i), i % 7, i % 5, i % 3, {}, {}};
    return w;
}

QImage chartCanvas(const QSizeF &points)
{
    QImage image((points * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void BM_DrawActivityChart(benchmark::State &state)
{
    const WeekData w = busyWeek(0);
    WeekActivityChart chart;
    chart.setSize(QSizeF(376, 170));
    chart.setTasks(weekSections::daysForView(w.tasks));
    chart.setMeetings(weekSections::daysForView(w.meetings));
    chart.setAssignments(weekSections::daysForView(w.assignments));
    chart.setToday(w.today);
    chart.setLetters(WeekReport::weekdaySymbols());
    QImage image = chartCanvas(chart.size());
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        chart.paint(&painter);
    }
}
BENCHMARK(BM_DrawActivityChart)->Unit(benchmark::kMillisecond);

void BM_DrawFourTileBars(benchmark::State &state)
{
    const WeekData w = busyWeek(0);
    std::vector<std::unique_ptr<WeekBars>> bars;
    for (const weekSections::StatTile &tile : weekSections::statTiles(w)) {
        auto item = std::make_unique<WeekBars>();
        item->setSize(QSizeF(170, 64));
        item->setValues(weekSections::daysForView(tile.bars));
        item->setGhost(weekSections::daysForView(tile.ghost));
        item->setToday(tile.today);
        item->setColor(reportColor(tile.color, false));
        item->setLetters(WeekReport::weekdaySymbols());
        bars.push_back(std::move(item));
    }
    QImage image = chartCanvas(QSizeF(170, 64));
    for (auto _ : state) {
        for (const auto &item : bars) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            item->paint(&painter);
        }
    }
}
BENCHMARK(BM_DrawFourTileBars)->Unit(benchmark::kMillisecond);

// The tiles, their chips and the rows of 2 000 people, as the views read them.
void BM_ReportFigures(benchmark::State &state)
{
    const WeekData w = busyWeek(2000);
    for (auto _ : state) {
        QVariantList tiles;
        for (const weekSections::StatTile &tile : weekSections::statTiles(w))
            tiles << weekSections::tileForView(tile);
        QVariantList rows;
        for (qsizetype i = 0; i < w.people.size(); ++i)
            rows << weekSections::personRowForView(weekSections::personRow(i, w.people[i], w.people.size()));
        benchmark::DoNotOptimize(tiles);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReportFigures)->Unit(benchmark::kMillisecond);

} // namespace
