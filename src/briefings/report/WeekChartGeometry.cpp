#include "briefings/report/WeekChartGeometry.h"

#include <algorithm>
#include <limits>

namespace dunmar::weekCharts {

namespace {

// Counts below zero draw as nothing.
qint64 drawnCount(qint64 v)
{
    return std::max<qint64>(0, v);
}

qint64 stepsUpTo(qint64 peak, qint64 step)
{
    return peak / step + (peak % step != 0 ? 1 : 0);
}

std::array<double, 7> slotCentres(double left, double width)
{
    std::array<double, 7> out{};
    const double slot = width / 7.0;
    for (int i = 0; i < 7; ++i)
        out[size_t(i)] = left + slot * (i + 0.5);
    return out;
}

} // namespace

DayValues sevenDays(const QList<qint64> &values)
{
    DayValues out{};
    for (qsizetype i = 0; i < std::min<qsizetype>(7, values.size()); ++i)
        out[size_t(i)] = values[i];
    return out;
}

DayValues sevenDays(const QVariantList &values)
{
    DayValues out{};
    for (qsizetype i = 0; i < std::min<qsizetype>(7, values.size()); ++i) {
        bool ok = false;
        const qint64 v = values[i].toLongLong(&ok);
        out[size_t(i)] = ok ? v : 0;
    }
    return out;
}

int clampDay(int today)
{
    return std::clamp(today, 0, 6);
}

BarsGeometry layoutBars(const DayValues &values, const DayValues &ghost, int today, const QSizeF &size)
{
    BarsGeometry g;
    today = clampDay(today);
    qint64 peak = 1;
    for (size_t i = 0; i < 7; ++i)
        peak = std::max({peak, values[i], ghost[i]});
    g.top = 1.35 * double(peak);
    g.baseline = std::max(0.0, size.height() - BarsGeometry::axisHeight);
    g.slotCentre = slotCentres(0, size.width());
    const auto yOf = [&](qint64 v) { return g.baseline - g.baseline * double(drawnCount(v)) / g.top; };
    for (size_t i = 0; i < 7; ++i) {
        BarsGeometry::Bar &bar = g.bars[i];
        bar.value = int(i) <= today ? drawnCount(values[i]) : 0;
        const double y = yOf(bar.value);
        bar.rect = QRectF(g.slotCentre[i] - BarsGeometry::barWidth / 2, y, BarsGeometry::barWidth, g.baseline - y);
        bar.labelled = bar.value >= 1;
        bar.label = QPointF(g.slotCentre[i], y - BarsGeometry::labelGap);
        g.ghost[i] = QPointF(g.slotCentre[i], yOf(ghost[i]));
    }
    return g;
}

QString ActivityPoint::identity() const
{
    return QString::number(day) + QLatin1Char('-') + activitySeries().value(series);
}

const QStringList &activitySeries()
{
    static const QStringList names{QStringLiteral("Дела"), QStringLiteral("Совещания"), QStringLiteral("Поручения")};
    return names;
}

QList<ActivityPoint> activityPoints(int day, const DayValues &tasks, const DayValues &meetings,
                                    const DayValues &assignments, int today)
{
    if (day < 0 || day > 6 || day > clampDay(today))
        return {};
    const size_t d = size_t(day);
    return {{day, 0, tasks[d]}, {day, 1, meetings[d]}, {day, 2, assignments[d]}};
}

QList<ActivityPoint> activityData(const DayValues &tasks, const DayValues &meetings, const DayValues &assignments,
                                  int today)
{
    QList<ActivityPoint> out;
    for (int d = 0; d < 7; ++d)
        out << activityPoints(d, tasks, meetings, assignments, today);
    return out;
}

bool hasActivity(const QList<ActivityPoint> &points)
{
    return std::any_of(points.begin(), points.end(), [](const ActivityPoint &p) { return p.value != 0; });
}

qint64 axisStep(qint64 peak)
{
    if (peak <= 5)
        return 1;
    for (qint64 power = 1;; power *= 10) {
        for (qint64 m : {1, 2, 5}) {
            const qint64 step = m * power;
            if (stepsUpTo(peak, step) <= 5)
                return step;
        }
        if (power > std::numeric_limits<qint64>::max() / 100)
            return power * 10;
    }
}

ActivityGeometry layoutActivity(const QList<ActivityPoint> &points, const QSizeF &size)
{
    ActivityGeometry g;
    std::array<qint64, 7> totals{};
    for (const ActivityPoint &p : points)
        if (p.day >= 0 && p.day <= 6)
            totals[size_t(p.day)] += drawnCount(p.value);
    const qint64 peak = std::max<qint64>(1, *std::max_element(totals.begin(), totals.end()));
    const qint64 step = axisStep(peak);
    g.top = stepsUpTo(peak, step) * step;
    // Room above the top mark for its label.
    const double headroom = 6;
    g.plot = QRectF(ActivityGeometry::valueAxisWidth, headroom, std::max(0.0, size.width() - ActivityGeometry::valueAxisWidth),
                    std::max(0.0, size.height() - ActivityGeometry::axisHeight - headroom));
    g.slotCentre = slotCentres(g.plot.left(), g.plot.width());
    const auto yOf = [&](qint64 v) { return g.plot.bottom() - g.plot.height() * double(v) / double(g.top); };
    for (qint64 v = 0; v <= g.top; v += step)
        g.ticks << ActivityGeometry::Tick{v, yOf(v)};
    std::array<qint64, 7> stacked{};
    for (const ActivityPoint &p : points) {
        if (p.day < 0 || p.day > 6 || drawnCount(p.value) == 0)
            continue;
        qint64 &below = stacked[size_t(p.day)];
        const double bottom = yOf(below);
        below += drawnCount(p.value);
        const double top = yOf(below);
        g.segments << ActivityGeometry::Segment{
            QRectF(g.slotCentre[size_t(p.day)] - ActivityGeometry::barWidth / 2, top, ActivityGeometry::barWidth, bottom - top),
            p.day, p.series, p.value};
    }
    return g;
}

} // namespace dunmar::weekCharts
