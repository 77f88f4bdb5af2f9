#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimeZone>

#include <optional>

namespace dunmar {

class Timer;

// Tells when a list that depends on the time must be drawn again: at the next
// of its moments (a due time passing) and at each local midnight, on the one clock.
class MomentWatch : public QObject
{
    Q_OBJECT
public:
    explicit MomentWatch(QObject *parent = nullptr);

    // The next wake-up after now: the first moment later than now, or the next
    // local midnight if that comes first.
    static QDateTime nextWake(const QList<QDateTime> &moments, const QDateTime &now, const QTimeZone &zone);

    // Arms the watch for these moments (replacing the earlier ones).
    void watch(const QList<QDateTime> &moments);
    QDateTime armedFor() const { return m_wake; }

Q_SIGNALS:
    void reached();

private:
    void arm();
    Timer *m_timer; // child
    QList<QDateTime> m_moments;
    QDateTime m_wake;
};

} // namespace dunmar
