#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <functional>
#include <map>

namespace dunmar {

// The one source of "now" and of delays. The program runs on SystemClock;
// tests install a VirtualClock and move time forward by hand.
class Clock
{
public:
    using TimerId = quint64;

    Clock();
    virtual ~Clock();
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    // Whether a clock still exists: a timer that outlived its clock leaves it alone.
    static bool alive(const Clock *clock);

    virtual QDateTime now() const = 0;           // UTC
    virtual qint64 monotonicMs() const = 0;      // never goes back
    virtual QTimeZone timeZone() const = 0;      // the user's zone

    // Runs fn once after delayMs on the main thread; cancel() drops it.
    virtual TimerId schedule(qint64 delayMs, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    QDateTime localNow() const { return now().toTimeZone(timeZone()); }

    static Clock &instance();
    // Installs a clock for the whole process; nullptr restores the system clock.
    static void setInstance(Clock *clock);
    // Changes whenever another clock is installed; timers armed on an earlier
    // clock leave it alone, since it may be gone.
    static quint64 generation();
};

class SystemClock final : public Clock
{
public:
    SystemClock();
    ~SystemClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    QTimeZone timeZone() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // A change of the system zone shows within this time.
    static constexpr qint64 zoneReadMs = 1000;

private:
    struct Impl;
    Impl *d; // owned
};

// Time that moves only when a test says so. Timers due within an advance()
// fire in order of their due time, with now() set to that time.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()),
                          QTimeZone zone = QTimeZone::utc());

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    QTimeZone timeZone() const override { return m_zone; }
    TimerId schedule(qint64 delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    void advanceSeconds(double s) { advance(qint64(s * 1000.0 + 0.5)); }
    void setNow(const QDateTime &t) { m_now = t.toUTC(); }
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }
    int pendingCount() const { return int(m_timers.size()); }

private:
    struct Entry {
        qint64 due;
        TimerId id;
        std::function<void()> fn;
    };
    QDateTime m_now;
    qint64 m_monotonic = 0;
    QTimeZone m_zone;
    TimerId m_next = 1;
    std::map<std::pair<qint64, TimerId>, std::function<void()>> m_timers;
};

// Installs a VirtualClock for the scope of a test.
class ScopedVirtualClock
{
public:
    ScopedVirtualClock() { Clock::setInstance(&clock); }
    ~ScopedVirtualClock() { Clock::setInstance(nullptr); }
    VirtualClock clock;
    VirtualClock *operator->() { return &clock; }
};

} // namespace dunmar
