#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace dunmar {

// The finger's offset from where it touched the record button, in
// device-independent pixels: x negative is left, y negative is up. A write
// of the value already held notifies nobody.
class ChatRecordDrag : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room")
    Q_PROPERTY(double x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(double y READ y WRITE setY NOTIFY yChanged)
public:
    using QObject::QObject;

    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double x)
    {
        if (x == m_x)
            return;
        m_x = x;
        Q_EMIT xChanged();
    }
    void setY(double y)
    {
        if (y == m_y)
            return;
        m_y = y;
        Q_EMIT yChanged();
    }

    // How far the halo and the lock follow the finger: half its way, only
    // left (at most 55) and up (at most 35); nothing once locked.
    Q_INVOKABLE QPointF follow(bool locked) const
    {
        if (locked)
            return {};
        return {m_x < 0 ? 0.5 * std::max(m_x, -110.0) : 0.0, m_y < 0 ? 0.5 * std::max(m_y, -70.0) : 0.0};
    }

Q_SIGNALS:
    void xChanged();
    void yChanged();

private:
    double m_x = 0;
    double m_y = 0;
};

} // namespace dunmar
