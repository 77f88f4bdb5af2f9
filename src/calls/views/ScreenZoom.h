#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace dunmar::calls {

// The zoom and pan of a shared screen: the scale held in 1…5, the pan held
// so that the scaled picture never uncovers the container's edge.
class ScreenZoom : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double offsetX READ offsetX NOTIFY changed)
    Q_PROPERTY(double offsetY READ offsetY NOTIFY changed)
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY changed)
public:
    static constexpr double minScale = 1;
    static constexpr double maxScale = 5;
    static constexpr double doubleClickScale = 2.5;
    static constexpr double step = 1.25; // one wheel notch or one key press

    explicit ScreenZoom(QObject *parent = nullptr);

    QSizeF size() const { return m_size; }
    void setSize(QSizeF size);
    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    double offsetX() const { return m_offset.x(); }
    double offsetY() const { return m_offset.y(); }
    bool zoomed() const { return m_scale > minScale; }

    // The offset held within the limits of `scale`.
    QPointF clamped(QPointF offset, double scale) const;

    // A pinch in progress: the magnification since it began.
    Q_INVOKABLE void pinch(double magnification);
    Q_INVOKABLE void pinchEnded();
    // A drag in progress: its translation since it began.
    Q_INVOKABLE void drag(double dx, double dy);
    Q_INVOKABLE void dragEnded();
    // Between 1 and 2.5.
    Q_INVOKABLE void doubleClick();
    // Wheel notches (or key presses) in, or out when negative: ×1.25 each.
    Q_INVOKABLE void zoomBy(double steps);
    // Back to 1, centred.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void sizeChanged();
    void changed();

private:
    void settle(); // the gesture's end: the pan held, the next gesture starts here
    void set(double scale, QPointF offset);

    QSizeF m_size;
    double m_scale = minScale;
    double m_base = minScale; // at the end of the last pinch
    QPointF m_offset;
    QPointF m_start; // at the end of the last drag
};

} // namespace dunmar::calls
