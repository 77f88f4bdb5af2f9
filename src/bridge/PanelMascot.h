#pragma once

#include "PetPainter.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>

namespace dunmar::bridge {

class PanelModel;

// The mascot on the panel: draws through PetPainter at 30 frames a second
// while visible, and turns presses into a click, a long press (0.25 s held
// still) or a drag that moves the panel (more than 3 points first).
class PanelMascot : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)

public:
    static constexpr int kHoldMs = 250;
    static constexpr double kDragSlop = 3;

    explicit PanelMascot(QQuickItem *parent = nullptr);

    QObject *model() const;
    void setModel(QObject *model);
    void paint(QPainter *painter) override;

    // The one-off bounce: a scale over 0.7 s.
    Q_INVOKABLE void speak();
    // The bounce's scale `seconds` after speak().
    static double bounceScaleAt(double seconds);
    int redraws() const { return m_redraws; }
    bool animating() const { return m_frames.isActive(); }

Q_SIGNALS:
    void modelChanged();
    void clicked();
    void hold(bool on);
    void moved();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void takeState();
    // Frames run only while the mascot is on a visible window.
    void updateFrames();
    double bounceScale() const;

    PanelModel *m_model = nullptr;
    PetPainter m_painter;
    QTimer m_frames;
    QTimer m_holdTimer;
    QElapsedTimer m_clock;
    double m_speakAt = -1;
    std::optional<QPointF> m_dragStart;
    std::optional<QPoint> m_originAtStart;
    bool m_dragged = false;
    bool m_holding = false;
    int m_redraws = 0;
};

} // namespace dunmar::bridge
