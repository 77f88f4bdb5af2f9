#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace dunmar::bench {

// The longest the event loop went without turning: the largest gap between
// ticks of a 1 ms timer, less the millisecond; and the most processor time
// the main thread spent between two ticks, which leaves out the time it
// waited for a processor on a busy machine.
class StretchProbe
{
public:
    StretchProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6 - 1.0);
            m_since.restart();
            const double cpu = threadCpuMs();
            m_busiest = std::max(m_busiest, cpu - m_cpuAtTick);
            m_cpuAtTick = cpu;
        });
        m_since.start();
        m_cpuAtTick = threadCpuMs();
        m_timer.start();
    }
    double longestMs() const { return std::max(0.0, m_longest); }
    double busiestMs() const { return m_busiest; }

    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
    double m_busiest = 0;
    double m_cpuAtTick = 0;
};

} // namespace dunmar::bench
