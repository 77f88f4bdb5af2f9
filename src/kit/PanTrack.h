#pragma once

#include <QObject>
#include <QPointF>
#include <QVector2D>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dunmar {

// How a pan's moves went since the press. Qt keeps a pointer's velocity from
// its last timed move: moves a busy display server hands over stamped with
// one time leave it at whatever came before, even before the press. Whether
// the pan begins is told from the moves' own times on the process clock; the
// fling at the release takes the pointer's velocity only when its last move
// was timed.
class PanTrack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr qint64 windowMs = 100; // the moves the start's velocity is taken over

    explicit PanTrack(QObject *parent = nullptr) : QObject(parent) {}

    // The press that may begin a pan, then where its point went, each with
    // the velocity the pointer reports.
    Q_INVOKABLE void pressed(QPointF at, QVector2D pointerVelocity);
    Q_INVOKABLE void moved(QPointF at, QVector2D pointerVelocity);
    // Whether the pan may begin as a horizontal one (horizontalPanBegins),
    // from the velocity of the last moves and the way it went since the press.
    Q_INVOKABLE bool begins() const;
    // The velocity to fling with: the pointer's if the last move that went
    // somewhere renewed it, none if that move came at the instant of the one
    // before (or of the press).
    Q_INVOKABLE QVector2D releaseVelocity() const;

private:
    struct Sample {
        qint64 ms;
        QPointF at;
    };
    QPointF m_pressedAt;
    std::vector<Sample> m_samples;
    QPointF m_lastAt;
    QVector2D m_pointerVelocity;
    bool m_timed = false;
};

} // namespace dunmar
