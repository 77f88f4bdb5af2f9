#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

#include <array>

namespace dunmar::weekCharts {

// One value per day of the week, Monday first.
using DayValues = std::array<qint64, 7>;

// The seven days of a per-day list: days it lacks read 0, entries past the
// seventh are left out.
DayValues sevenDays(const QList<qint64> &values);
DayValues sevenDays(const QVariantList &values);
// Today's index held to 0 … 6.
int clampDay(int today);

// The small chart of a number tile: this week's bars up to today, last
// week's values as a line over all seven days.
struct BarsGeometry {
    static constexpr double chartHeight = 64;
    static constexpr double axisHeight = 14; // the weekday letters under the bars
    static constexpr double barWidth = 11;
    static constexpr double cornerRadius = 4;
    static constexpr double labelGap = 2;

    struct Bar {
        QRectF rect;      // empty (zero height) for a day with nothing or after today
        qint64 value = 0; // the height drawn, in counts
        bool labelled = false;
        QPointF label;    // centre of the label's bottom edge
    };
    double top = 0;       // the counts at the chart's top edge
    double baseline = 0;  // the y of the zero rule
    std::array<Bar, 7> bars;
    std::array<QPointF, 7> ghost;
    std::array<double, 7> slotCentre{};
};
// Bars scale to 1.35 × the largest of both weeks' values (at least 1).
BarsGeometry layoutBars(const DayValues &values, const DayValues &ghost, int today, const QSizeF &size);

// The activity card's chart: per day up to today one bar stacking done
// tasks, meetings and closed assignments.
struct ActivityPoint {
    int day = 0;
    int series = 0; // index into activitySeries()
    qint64 value = 0;
    QString identity() const; // "<day>-<series name>"
    bool operator==(const ActivityPoint &) const = default;
};
// The series names, in stacking order: "Дела", "Совещания", "Поручения".
const QStringList &activitySeries();
// The points of one day: three in series order up to today, none after.
QList<ActivityPoint> activityPoints(int day, const DayValues &tasks, const DayValues &meetings,
                                    const DayValues &assignments, int today);
QList<ActivityPoint> activityData(const DayValues &tasks, const DayValues &meetings, const DayValues &assignments,
                                  int today);
// Whether any point has a value other than 0 (otherwise the card says it is quiet).
bool hasActivity(const QList<ActivityPoint> &points);

// The step of the value axis: 1, 2 or 5 times a power of ten, the least that
// keeps the axis within five steps of `peak`.
qint64 axisStep(qint64 peak);

struct ActivityGeometry {
    static constexpr double chartHeight = 170;
    static constexpr double axisHeight = 16;   // the weekday letters
    static constexpr double valueAxisWidth = 26; // the value labels at the leading edge
    static constexpr double barWidth = 26;
    static constexpr double cornerRadius = 5;

    struct Segment {
        QRectF rect;
        int day = 0;
        int series = 0;
        qint64 value = 0;
    };
    struct Tick {
        qint64 value = 0;
        double y = 0;
    };
    QRectF plot;         // the area the bars stand in
    qint64 top = 1;      // the counts at the plot's top edge
    QList<Tick> ticks;   // from 0 up to top
    QList<Segment> segments; // days in order, each day's series bottom up; zero values left out
    std::array<double, 7> slotCentre{};
};
ActivityGeometry layoutActivity(const QList<ActivityPoint> &points, const QSizeF &size);

} // namespace dunmar::weekCharts
