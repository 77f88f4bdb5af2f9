#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <limits>

namespace dunmar {

class Timer;

// The eased on/off value of the live voice mark at `now` (seconds), moving
// from `from` toward `target` over 0.45 s from `changedAt`.
double markPresence(double from, double changedAt, double now, double target, bool reduceMotion);

// The smoothed level and phase of the mark, stepped once a frame.
struct MarkFlow {
    double last = 0;
    double level = 0;
    double phase = 0;
    // Steps to clock value t (seconds) toward the target level; returns (level, phase).
    std::pair<double, double> step(double t, double target);
};

// The nine mesh points (unit coordinates, row by row) for phase and level.
std::array<QPointF, 9> markMeshPoints(double phase, double level);
// The mesh colour of point i.
QColor markMeshColor(int i, double phase, double level, bool plain);
QColor markPalette(int i, bool plain);
// One ribbon's height at fraction u (0…1) of the inner width, around the centre line.
double markRibbonY(int ribbon, double u, double amplitude, double phase);

// The bars of the level wave.
double waveLevel(bool active, double meterLevel);
double waveBarFraction(int i, int bars, double level, double t);

// The live voice mark: a dark pill with blinking eyes at rest; while active,
// a coloured mesh with waving ribbons and a turning rim, moved by the level.
class IslandMarkFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IslandMark)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(double presence READ presenceNow NOTIFY frame)
public:
    explicit IslandMarkFace(QQuickItem *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    double level() const { return m_level; }
    void setLevel(double level);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    double presenceNow() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void activeChanged();
    void levelChanged();
    void pausedChanged();
    void frame();

private:
    void schedule();
    static double clockSeconds();
    bool reduceMotion() const;

    bool m_active = false;
    double m_level = 0;
    bool m_paused = false;
    double m_changedAt = -std::numeric_limits<double>::infinity();
    double m_from = 0;
    MarkFlow m_flow;
    Timer *m_timer;
};

} // namespace dunmar
