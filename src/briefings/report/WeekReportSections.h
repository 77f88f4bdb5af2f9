#pragma once

#include "briefings/report/ReportLook.h"
#include "briefings/report/WeekChartGeometry.h"
#include "briefings/week/WeekData.h"

#include <QString>
#include <QVariantMap>

#include <array>

namespace dunmar::weekSections {

// One number tile of the report: the figure, its caption, the change against
// last week at the same point, and its small chart.
struct StatTile {
    qint64 value = 0;
    QString label;
    qint64 delta = 0;
    weekCharts::DayValues bars{};
    weekCharts::DayValues ghost{};
    int today = 0;
    ReportColor color = ReportColor::Green;

    bool operator==(const StatTile &) const = default;
};
// Done tasks, meetings, closed assignments and the streak, in grid order.
std::array<StatTile, 4> statTiles(const WeekData &data);

// The change marker of a tile: an arrow (or "equal"), the size of the change
// unless it is 0, and the marker's colour.
struct ChangeChip {
    QString symbol;
    QString number;
    ReportColor color = ReportColor::Tertiary;

    bool operator==(const ChangeChip &) const = default;
};
ChangeChip changeChip(qint64 delta);

// The texts of one person's row; the open and late parts are empty when
// there is nothing of them.
struct PersonRow {
    QString name;
    QString done;
    ReportColor doneColor = ReportColor::Tertiary;
    QString open;
    QString late;
    bool separator = false; // every row but the last

    bool operator==(const PersonRow &) const = default;
};
PersonRow personRow(qsizetype index, const WeekPerson &person, qsizetype rowCount);

// The same for the views.
QVariantMap tileForView(const StatTile &tile);
QVariantMap personRowForView(const PersonRow &row);
QVariantList daysForView(const weekCharts::DayValues &days);

} // namespace dunmar::weekSections
