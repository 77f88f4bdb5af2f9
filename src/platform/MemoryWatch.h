#pragma once

#include <QObject>

#include <optional>

namespace dunmar {

class Timer;

// Stands in for memory warnings: polls MemAvailable in /proc/meminfo and
// emits low() once each time it falls below the threshold.
class MemoryWatch : public QObject
{
    Q_OBJECT
public:
    explicit MemoryWatch(QObject *parent = nullptr, qint64 thresholdKiB = 256 * 1024, qint64 periodMs = 10'000);

    // MemAvailable in KiB from the text of /proc/meminfo.
    static std::optional<qint64> parseAvailableKiB(const QByteArray &meminfo);
    // Feeds one reading (exposed for tests).
    void observe(qint64 availableKiB);

Q_SIGNALS:
    void low();

private:
    void poll();
    qint64 m_threshold;
    bool m_below = false;
    Timer *m_timer; // child
};

} // namespace dunmar
