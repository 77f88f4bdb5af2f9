#pragma once

#include "platform/Clock.h"

#include <QObject>

#include <qcorotask.h>

namespace dunmar {

// A QTimer-like object that runs on Clock::instance(), so that it follows
// virtual time in tests. Restarting an active timer restarts its interval.
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(qint64 ms) { m_interval = ms; }
    qint64 interval() const { return m_interval; }
    void setSingleShot(bool single) { m_singleShot = single; }
    bool isSingleShot() const { return m_singleShot; }
    bool isActive() const { return m_id != 0; }

    void start();
    void start(qint64 ms);
    void stop();

    // Runs fn once after ms, unless context is destroyed first.
    static void singleShot(qint64 ms, QObject *context, std::function<void()> fn);

Q_SIGNALS:
    void timeout();

private:
    void arm();
    qint64 m_interval = 0;
    bool m_singleShot = false;
    Clock::TimerId m_id = 0;
    Clock *m_clock = nullptr;
    quint64 m_generation = 0; // of the clock m_id belongs to
};

// Suspends the calling coroutine for ms on the process clock.
QCoro::Task<> sleepFor(qint64 ms);
// Suspends it until the event loop has run once more, so that long work on
// the main thread can go in slices.
QCoro::Task<> nextTurn();

} // namespace dunmar
