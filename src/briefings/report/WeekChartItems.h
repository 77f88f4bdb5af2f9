#pragma once

#include "briefings/report/WeekChartGeometry.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace dunmar {

// The small seven-day chart of a number tile: this week's bars up to today
// with their counts, last week as a dashed line, the weekday letters.
class WeekBars : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QVariantList ghost READ ghost WRITE setGhost NOTIFY changed)
    Q_PROPERTY(int today READ today WRITE setToday NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QStringList letters READ letters WRITE setLetters NOTIFY changed)
    Q_PROPERTY(bool plain READ plain WRITE setPlain NOTIFY changed)
public:
    explicit WeekBars(QQuickItem *parent = nullptr);

    QVariantList values() const { return m_values; }
    void setValues(const QVariantList &v);
    QVariantList ghost() const { return m_ghost; }
    void setGhost(const QVariantList &v);
    int today() const { return m_today; }
    void setToday(int v);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    QStringList letters() const { return m_letters; }
    void setLetters(const QStringList &v);
    bool plain() const { return m_plain; }
    void setPlain(bool v);

    weekCharts::BarsGeometry geometry() const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    void touch();

    QVariantList m_values;
    QVariantList m_ghost;
    int m_today = 0;
    QColor m_color;
    QStringList m_letters;
    bool m_plain = false;
};

// The activity card's chart: per day up to today one bar stacking done
// tasks, meetings and closed assignments, on a value axis at the leading edge.
class WeekActivityChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList tasks READ tasks WRITE setTasks NOTIFY changed)
    Q_PROPERTY(QVariantList meetings READ meetings WRITE setMeetings NOTIFY changed)
    Q_PROPERTY(QVariantList assignments READ assignments WRITE setAssignments NOTIFY changed)
    Q_PROPERTY(int today READ today WRITE setToday NOTIFY changed)
    Q_PROPERTY(QStringList letters READ letters WRITE setLetters NOTIFY changed)
    Q_PROPERTY(bool plain READ plain WRITE setPlain NOTIFY changed)
public:
    explicit WeekActivityChart(QQuickItem *parent = nullptr);

    QVariantList tasks() const { return m_tasks; }
    void setTasks(const QVariantList &v);
    QVariantList meetings() const { return m_meetings; }
    void setMeetings(const QVariantList &v);
    QVariantList assignments() const { return m_assignments; }
    void setAssignments(const QVariantList &v);
    int today() const { return m_today; }
    void setToday(int v);
    QStringList letters() const { return m_letters; }
    void setLetters(const QStringList &v);
    bool plain() const { return m_plain; }
    void setPlain(bool v);

    QList<weekCharts::ActivityPoint> points() const;
    weekCharts::ActivityGeometry geometry() const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    void touch();

    QVariantList m_tasks;
    QVariantList m_meetings;
    QVariantList m_assignments;
    int m_today = 0;
    QStringList m_letters;
    bool m_plain = false;
};

} // namespace dunmar
