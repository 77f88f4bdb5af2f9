#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class FrameBeat;

// The bars of the level wave in one painted item (the kit's Wave): while
// active they move with the level, a step on each of the views' beats; at
// rest they stand as a low, still wave.
class WaveBars : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged) // the level meter's current level
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY shapeChanged)
    Q_PROPERTY(double barHeight READ barHeight WRITE setBarHeight NOTIFY shapeChanged)
    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY shapeChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit WaveBars(QQuickItem *parent = nullptr);

    double level() const { return m_level; }
    void setLevel(double level);
    int bars() const { return m_bars; }
    void setBars(int bars);
    double barHeight() const { return m_barHeight; }
    void setBarHeight(double h);
    double barWidth() const { return m_barWidth; }
    void setBarWidth(double w);
    double spacing() const { return m_spacing; }
    void setSpacing(double s);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    bool active() const { return m_active; }
    void setActive(bool active);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void levelChanged();
    void shapeChanged();
    void colorChanged();
    void activeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void reshape();
    void step();

    double m_level = 0;
    int m_bars = 24;
    double m_barHeight = 28;
    double m_barWidth = 3;
    double m_spacing = 0;
    QColor m_color;
    bool m_active = false;
    double m_t;             // the wave's clock, seconds; still at rest
    double m_shownLevel = 0; // the level as of the last beat
    FrameBeat *m_beat;      // owned as child
};

} // namespace dunmar
