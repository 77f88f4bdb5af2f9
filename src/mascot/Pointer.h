#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointF>

#include <optional>

namespace dunmar {

// Where the pointer is over the application's window (in window
// coordinates, none while it is outside) and when it last moved, entered or
// left. A watched window reports through an event filter; until the first
// move the time of creation counts as one. Readers poll it.
class Pointer : public QObject
{
    Q_OBJECT
public:
    static Pointer *shared();
    explicit Pointer(QObject *parent = nullptr);

    QDateTime lastMove() const { return m_lastMove; }
    std::optional<QPointF> location() const { return m_location; }
    // Seconds since the last move on the process clock.
    double stillSeconds() const;
    void noteMove();
    void noteMove(const QPointF &at);
    void noteLeave();
    // Follows the pointer over this window (or any object with mouse events).
    void watch(QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateTime m_lastMove;
    std::optional<QPointF> m_location;
};

} // namespace dunmar
