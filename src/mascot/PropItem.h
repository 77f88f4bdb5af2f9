#pragma once

#include <QColor>
#include <QDateTime>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QTransform>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class PropItem;
class Timer;

// Paints a prop over the part of the screen it reaches.
class PropCanvas : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit PropCanvas(PropItem *prop);
    void paint(QPainter *painter) override;

private:
    PropItem *m_prop;
};

// A small figure of the mascot's scenes: laid out in its frame (the item's
// implicit size, centred in the item), drawn on a canvas that reaches as far
// past the frame as the figure does (a turned figure's corners, rising
// steam). It takes no touches, redraws when the mascot's look changes, and
// is drawn at the size it shows when its item is scaled.
class PropItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit PropItem(QQuickItem *parent = nullptr);

    // The frame the figure is laid out in.
    virtual QSizeF frameSize() const = 0;
    // What the figure may cover, in the frame's coordinates.
    virtual QRectF paintBounds() const = 0;
    // Draws the figure with the frame at (0, 0).
    virtual void paintFigure(QPainter &p) const = 0;

    // The canvas's place in the frame's coordinates: the paint bounds grown
    // to whole points, with one to spare for the smoothed edges.
    QRectF canvasRect() const;
    // The figure as drawn now, on a transparent picture of the canvas.
    QImage snapshot(qreal devicePixelRatio = 2) const;

    // The glow colour of the user's mascot look.
    static QColor lookGlow();
    // A turn by `degrees` (clockwise on screen) about `centre`.
    static QTransform turnAbout(QPointF centre, double degrees);

protected:
    // Sets a length parameter (never negative, 0 when not a number); true
    // when it changed, with the frame laid out anew.
    bool assignLength(qreal &field, qreal value);
    void relayout();
    void repaint();
    // Puts the canvas into the scene or takes it out. An item hidden by its
    // visibility keeps its node, and every node of the window costs each of
    // its frames; a canvas taken out has none until it comes back.
    void setCanvasInScene(bool on);
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    PropCanvas *m_canvas; // owned as child item
};

// A prop that moves on its own: it draws a new frame on the views' shared
// beat, no sooner than its shortest interval after the last, only while it
// is on screen and the mascot clock runs for its cover depth. Paused, it
// holds the instant the clock froze (or its last frame).
class MovingProp : public PropItem
{
    Q_OBJECT
    QML_ANONYMOUS
    // The frame's time: seconds since 2001-01-01 00:00 UTC.
    Q_PROPERTY(double frameTime READ frameTime NOTIFY frameTimeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // Whether its host wants it moving (true unless set; the typing dots
    // rest after their burst and under the desktop's animations off).
    Q_PROPERTY(bool moving READ moving WRITE setMoving NOTIFY movingChanged)
public:
    explicit MovingProp(qint64 minimumIntervalMs, QQuickItem *parent = nullptr);

    double frameTime() const;
    QDateTime frameDate() const { return m_date; }
    bool animating() const;
    bool moving() const { return m_moving; }
    void setMoving(bool moving);
    qint64 minimumIntervalMs() const { return m_interval; }

    // The instant a paused figure shows: the clock's frozen instant, else the
    // figure's last frame.
    static QDateTime pausedDate(const std::optional<QDateTime> &frozenAt, const QDateTime &lastFrame);
    // Milliseconds from nowMs to the first beat at least intervalMs later.
    static qint64 untilFrame(qint64 nowMs, qint64 intervalMs);

Q_SIGNALS:
    void frameTimeChanged();
    void animatingChanged();
    void movingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void updateTicking();
    void show(const QDateTime &date);

    qint64 m_interval;
    QDateTime m_date;
    Timer *m_ticker; // owned as child; single shot, for the next frame
    bool m_ticking = false;
    bool m_moving = true;
};

} // namespace dunmar
