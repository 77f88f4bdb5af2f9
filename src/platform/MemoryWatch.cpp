#include "platform/MemoryWatch.h"

#include "platform/Timer.h"

#include <QFile>

namespace dunmar {

MemoryWatch::MemoryWatch(QObject *parent, qint64 thresholdKiB, qint64 periodMs)
    : QObject(parent), m_threshold(thresholdKiB), m_timer(new Timer(this))
{
    connect(m_timer, &Timer::timeout, this, &MemoryWatch::poll);
    m_timer->start(periodMs);
}

std::optional<qint64> MemoryWatch::parseAvailableKiB(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> parts = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

void MemoryWatch::observe(qint64 availableKiB)
{
    const bool below = availableKiB < m_threshold;
    if (below && !m_below)
        Q_EMIT low();
    m_below = below;
}

void MemoryWatch::poll()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (const auto kib = parseAvailableKiB(file.readAll()))
        observe(*kib);
}

} // namespace dunmar
