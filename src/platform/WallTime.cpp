#include "platform/WallTime.h"

#include "platform/Clock.h"

#include <QList>

#include <algorithm>

namespace dunmar {

QDateTime wallTime(QDate date, QTime time, const QTimeZone &zone)
{
    if (!date.isValid() || !time.isValid() || !zone.isValid())
        return {};
    // The wall time read as if it were UTC; a zone's moment for it lies
    // within a day either side.
    const QDateTime naive(date, time, QTimeZone::utc());
    const qint64 wallMs = naive.toMSecsSinceEpoch();
    constexpr qint64 dayMs = 24 * 3600 * 1000LL;
    const QDateTime from = naive.addMSecs(-2 * dayMs);
    const QDateTime to = naive.addMSecs(2 * dayMs);

    QList<int> offsets{zone.offsetFromUtc(from), zone.offsetFromUtc(naive), zone.offsetFromUtc(to)};
    const QTimeZone::OffsetDataList changes = zone.transitions(from, to);
    for (const QTimeZone::OffsetData &c : changes)
        offsets << c.offsetFromUtc;

    // Every offset under which the wall time exists; the earliest moment wins.
    std::optional<qint64> best;
    for (const int offset : offsets) {
        const qint64 utc = wallMs - qint64(offset) * 1000;
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utc, QTimeZone::utc())) == offset)
            best = best ? std::min(*best, utc) : utc;
    }
    if (best)
        return QDateTime::fromMSecsSinceEpoch(*best, zone);

    // In a gap: the moment of the change that skipped it.
    for (const QTimeZone::OffsetData &c : changes) {
        const qint64 at = c.atUtc.toMSecsSinceEpoch();
        const int before = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at - 1, QTimeZone::utc()));
        if (wallMs >= at + qint64(before) * 1000 && wallMs < at + qint64(c.offsetFromUtc) * 1000)
            return QDateTime::fromMSecsSinceEpoch(at, zone);
    }
    const QDateTime fallback(date, time, zone);
    return fallback.isValid() ? fallback : date.startOfDay(zone);
}

QDateTime wallTime(QDate date, QTime time)
{
    return wallTime(date, time, Clock::instance().timeZone());
}

} // namespace dunmar
