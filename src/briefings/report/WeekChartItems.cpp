#include "briefings/report/WeekChartItems.h"

#include "briefings/report/ReportLook.h"
#include "kit/Theme.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace dunmar {

namespace {

QFont chartMonoFont(double points, QFont::Weight weight)
{
    QFont f(QStringLiteral("JetBrains Mono"));
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

// A bar with rounded corners, the radius held to what its size allows.
void fillRoundedBar(QPainter &p, const QRectF &rect, double radius, const QBrush &brush)
{
    if (rect.height() <= 0 || rect.width() <= 0)
        return;
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    p.fillPath(path, brush);
}

void drawDayLetters(QPainter &p, const std::array<double, 7> &centres, const QStringList &letters, double top,
                    double height, int today, double points, const QColor &todayColor, const QColor &otherColor)
{
    for (int i = 0; i < 7; ++i) {
        const bool isToday = i == weekCharts::clampDay(today);
        p.setFont(appFont(points, isToday ? QFont::DemiBold : QFont::Normal));
        p.setPen(isToday ? todayColor : otherColor);
        const QRectF box(centres[size_t(i)] - 12, top, 24, height);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, letters.value(i));
    }
}

} // namespace

WeekBars::WeekBars(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(weekCharts::BarsGeometry::chartHeight);
}

void WeekBars::touch()
{
    Q_EMIT changed();
    update();
}

void WeekBars::setValues(const QVariantList &v)
{
    if (m_values != v) {
        m_values = v;
        touch();
    }
}

void WeekBars::setGhost(const QVariantList &v)
{
    if (m_ghost != v) {
        m_ghost = v;
        touch();
    }
}

void WeekBars::setToday(int v)
{
    if (m_today != v) {
        m_today = v;
        touch();
    }
}

void WeekBars::setColor(const QColor &v)
{
    if (m_color != v) {
        m_color = v;
        touch();
    }
}

void WeekBars::setLetters(const QStringList &v)
{
    if (m_letters != v) {
        m_letters = v;
        touch();
    }
}

void WeekBars::setPlain(bool v)
{
    if (m_plain != v) {
        m_plain = v;
        touch();
    }
}

weekCharts::BarsGeometry WeekBars::geometry() const
{
    return weekCharts::layoutBars(weekCharts::sevenDays(m_values), weekCharts::sevenDays(m_ghost), m_today,
                                  QSizeF(width(), height()));
}

void WeekBars::paint(QPainter *painter)
{
    QPainter &p = *painter;
    const weekCharts::BarsGeometry g = geometry();
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(reportColor(ReportColor::Rule, m_plain), 1));
    p.drawLine(QPointF(0, g.baseline), QPointF(width(), g.baseline));

    QColor faded = m_color;
    faded.setAlphaF(0.35f);
    p.setFont(chartMonoFont(8.5, QFont::Medium));
    const QFontMetricsF metrics(p.font());
    for (const weekCharts::BarsGeometry::Bar &bar : g.bars) {
        if (bar.rect.height() > 0) {
            QLinearGradient fill(bar.rect.topLeft(), bar.rect.bottomLeft());
            fill.setColorAt(0, m_color);
            fill.setColorAt(1, faded);
            fillRoundedBar(p, bar.rect, weekCharts::BarsGeometry::cornerRadius, fill);
        }
        if (bar.labelled) {
            const QString text = QString::number(bar.value);
            p.setPen(m_color);
            p.drawText(QPointF(bar.label.x() - metrics.horizontalAdvance(text) / 2, bar.label.y() - metrics.descent()),
                       text);
        }
    }

    QColor line = reportColor(ReportColor::Tertiary, m_plain);
    line.setAlphaF(0.8f);
    QPen ghostPen(line, 1.1);
    ghostPen.setDashPattern({2.5 / 1.1, 2.5 / 1.1});
    p.setPen(ghostPen);
    p.drawPolyline(g.ghost.data(), int(g.ghost.size()));

    drawDayLetters(p, g.slotCentre, m_letters, g.baseline, weekCharts::BarsGeometry::axisHeight, m_today, 9,
                   reportColor(ReportColor::Bright, m_plain), reportColor(ReportColor::Dim, m_plain));
}

WeekActivityChart::WeekActivityChart(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(weekCharts::ActivityGeometry::chartHeight);
}

void WeekActivityChart::touch()
{
    Q_EMIT changed();
    update();
}

void WeekActivityChart::setTasks(const QVariantList &v)
{
    if (m_tasks != v) {
        m_tasks = v;
        touch();
    }
}

void WeekActivityChart::setMeetings(const QVariantList &v)
{
    if (m_meetings != v) {
        m_meetings = v;
        touch();
    }
}

void WeekActivityChart::setAssignments(const QVariantList &v)
{
    if (m_assignments != v) {
        m_assignments = v;
        touch();
    }
}

void WeekActivityChart::setToday(int v)
{
    if (m_today != v) {
        m_today = v;
        touch();
    }
}

void WeekActivityChart::setLetters(const QStringList &v)
{
    if (m_letters != v) {
        m_letters = v;
        touch();
    }
}

void WeekActivityChart::setPlain(bool v)
{
    if (m_plain != v) {
        m_plain = v;
        touch();
    }
}

QList<weekCharts::ActivityPoint> WeekActivityChart::points() const
{
    return weekCharts::activityData(weekCharts::sevenDays(m_tasks), weekCharts::sevenDays(m_meetings),
                                    weekCharts::sevenDays(m_assignments), m_today);
}

weekCharts::ActivityGeometry WeekActivityChart::geometry() const
{
    return weekCharts::layoutActivity(points(), QSizeF(width(), height()));
}

void WeekActivityChart::paint(QPainter *painter)
{
    QPainter &p = *painter;
    const weekCharts::ActivityGeometry g = geometry();
    p.setRenderHint(QPainter::Antialiasing);

    QPen grid(reportColor(ReportColor::Rule, m_plain), 0.6);
    grid.setDashPattern({2 / 0.6, 3 / 0.6});
    p.setFont(chartMonoFont(9, QFont::Normal));
    for (const weekCharts::ActivityGeometry::Tick &tick : g.ticks) {
        p.setPen(grid);
        p.drawLine(QPointF(g.plot.left(), tick.y), QPointF(g.plot.right(), tick.y));
        p.setPen(reportColor(ReportColor::Dim, m_plain));
        p.drawText(QRectF(0, tick.y - 8, weekCharts::ActivityGeometry::valueAxisWidth - 6, 16),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(tick.value));
    }

    const ReportColor seriesColors[] = {ReportColor::Green, ReportColor::Accent, ReportColor::Lilac};
    for (const weekCharts::ActivityGeometry::Segment &s : g.segments)
        fillRoundedBar(p, s.rect, weekCharts::ActivityGeometry::cornerRadius,
                       reportColor(seriesColors[std::clamp(s.series, 0, 2)], m_plain));

    drawDayLetters(p, g.slotCentre, m_letters, g.plot.bottom(), weekCharts::ActivityGeometry::axisHeight, m_today, 10,
                   reportColor(ReportColor::Primary, m_plain), reportColor(ReportColor::Tertiary, m_plain));
}

} // namespace dunmar
