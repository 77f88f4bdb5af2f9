#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class Timer;

// The one beat that the views animated by timers draw on: 30 a second on the
// process's monotonic clock. Views that move at once then share each frame
// in place of drawing one frame each.
namespace beat {

inline constexpr int perSecond = 30;
// The instant of beat k, in whole milliseconds.
constexpr qint64 at(qint64 k) { return (k * 1000 + perSecond / 2) / perSecond; }
// Milliseconds from nowMs to the beat nearest nowMs + waitMs, and always
// after nowMs: a frame comes at most half a beat early or late.
qint64 untilBeat(qint64 nowMs, qint64 waitMs);
// The wait from one beat to the next.
inline constexpr qint64 periodMs = 1000 / perSecond;

} // namespace beat

// A timer that fires on every beat while running, for views:
//   FrameBeat { running: wave.active && wave.visible; onBeat: wave.step() }
class FrameBeat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    explicit FrameBeat(QObject *parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);

Q_SIGNALS:
    void runningChanged();
    void beat();

private:
    void arm();

    bool m_running = false;
    Timer *m_timer;
};

} // namespace dunmar
