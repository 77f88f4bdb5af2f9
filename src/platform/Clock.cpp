#include "platform/Clock.h"

#include <QMutex>
#include <QSet>

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <atomic>
#include <memory>

namespace dunmar {

namespace {
std::atomic<Clock *> installed{nullptr};
std::atomic<quint64> installGeneration{1};
} // namespace

namespace {
QMutex &liveClocksLock()
{
    static QMutex lock;
    return lock;
}
QSet<const Clock *> &liveClocks()
{
    static QSet<const Clock *> clocks;
    return clocks;
}
} // namespace

Clock::Clock()
{
    QMutexLocker lock(&liveClocksLock());
    liveClocks().insert(this);
}

Clock::~Clock()
{
    QMutexLocker lock(&liveClocksLock());
    liveClocks().remove(this);
}

bool Clock::alive(const Clock *clock)
{
    QMutexLocker lock(&liveClocksLock());
    return liveClocks().contains(clock);
}

Clock &Clock::instance()
{
    if (Clock *c = installed.load())
        return *c;
    static SystemClock system;
    return system;
}

void Clock::setInstance(Clock *clock)
{
    installed.store(clock);
    installGeneration.fetch_add(1);
}

quint64 Clock::generation()
{
    return installGeneration.load();
}

struct SystemClock::Impl {
    QElapsedTimer elapsed;
    // The system zone as last read: reading it stats the zone files, so it is
    // read again at most once per zoneReadMs.
    QMutex zoneLock;
    QTimeZone zone;
    qint64 zoneReadAt = -1;
    QHash<TimerId, QTimer *> timers; // owned by holder
    QObject holder;
    TimerId next = 1;
};

SystemClock::SystemClock() : d(new Impl)
{
    d->elapsed.start();
}

SystemClock::~SystemClock()
{
    delete d;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    return d->elapsed.elapsed();
}

QTimeZone SystemClock::timeZone() const
{
    QMutexLocker lock(&d->zoneLock);
    const qint64 at = d->elapsed.elapsed();
    if (d->zoneReadAt < 0 || at - d->zoneReadAt >= zoneReadMs) {
        d->zone = QTimeZone::systemTimeZone();
        d->zoneReadAt = at;
    }
    return d->zone;
}

Clock::TimerId SystemClock::schedule(qint64 delayMs, std::function<void()> fn)
{
    const TimerId id = d->next++;
    auto *timer = new QTimer(&d->holder);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)] {
        d->timers.remove(id);
        timer->deleteLater();
        fn();
    });
    d->timers.insert(id, timer);
    timer->start(int(std::max<qint64>(0, delayMs)));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    if (QTimer *timer = d->timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

VirtualClock::VirtualClock(QDateTime start, QTimeZone zone) : m_now(start.toUTC()), m_zone(std::move(zone)) {}

Clock::TimerId VirtualClock::schedule(qint64 delayMs, std::function<void()> fn)
{
    const TimerId id = m_next++;
    m_timers.emplace(std::make_pair(m_monotonic + std::max<qint64>(0, delayMs), id), std::move(fn));
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->first.second == id) {
            m_timers.erase(it);
            return;
        }
    }
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_monotonic + std::max<qint64>(0, ms);
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        auto it = m_timers.begin();
        const qint64 due = it->first.first;
        auto fn = std::move(it->second);
        m_timers.erase(it);
        m_now = m_now.addMSecs(due - m_monotonic);
        m_monotonic = due;
        fn();
    }
    m_now = m_now.addMSecs(target - m_monotonic);
    m_monotonic = target;
}

} // namespace dunmar
