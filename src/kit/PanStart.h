#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dunmar {

// How a pan's moves went since the press, timed on the process clock: the
// pointer's own velocity is kept from its last timed move, so moves a busy
// display server hands over stamped with one time leave it at whatever came
// before the press.
class PanStart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr qint64 windowMs = 100; // the moves the velocity is taken over

    explicit PanStart(QObject *parent = nullptr) : QObject(parent) {}

    // The press that may begin a pan, then where its point went.
    Q_INVOKABLE void pressed(QPointF at);
    Q_INVOKABLE void moved(QPointF at);
    // Whether the pan may begin as a horizontal one (horizontalPanBegins),
    // from the velocity of the last moves and the way it went since the press.
    Q_INVOKABLE bool begins() const;

private:
    struct Sample {
        qint64 ms;
        QPointF at;
    };
    QPointF m_pressedAt;
    std::vector<Sample> m_samples;
};

} // namespace dunmar
