#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The process clock for views that show live values.
class KitClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static KitClock *create(QQmlEngine *, QJSEngine *) { return new KitClock; }
    Q_INVOKABLE QDateTime now() const;
    // Seconds from `start` to now.
    Q_INVOKABLE double secondsSince(const QDateTime &start) const;
    // Seconds since 2001-01-01 00:00:00 UTC, the clock value of animations.
    Q_INVOKABLE double referenceSeconds() const;
    // The text of a running clock: the paused value, or the time since start.
    Q_INVOKABLE QString clockText(const QDateTime &start, bool paused, double pausedElapsed) const;
};

} // namespace dunmar
