#pragma once

#include <QDateTime>
#include <QObject>

namespace dunmar {

// When the pointer last moved over the application's windows. A watched
// window reports its moves through an event filter; until the first move the
// time of creation counts as one.
class Pointer : public QObject
{
    Q_OBJECT
public:
    static Pointer *shared();
    explicit Pointer(QObject *parent = nullptr);

    QDateTime lastMove() const { return m_lastMove; }
    // Seconds since the last move on the process clock.
    double stillSeconds() const;
    void noteMove();
    // Follows the pointer over this window (or any object with mouse events).
    void watch(QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateTime m_lastMove;
};

} // namespace dunmar
