#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The halo's level, smoothed from frame to frame in real time: it rises with
// a time constant of 1/16 s and falls with one of 1/5 s, whatever the frame
// rate, and a stalled frame counts as at most 0.1 s.
class HaloMeter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
public:
    using QObject::QObject;

    static constexpr double firstFrame = 1.0 / 60;
    static constexpr double longestFrame = 0.1;

    double value() const { return m_value; }
    double last() const { return m_last; }

    // One frame of dt seconds towards the level (clamped to [0, 1]); a
    // negative dt changes nothing. Returns the new value.
    Q_INVOKABLE double step(double dt, double level);
    // One frame at the clock value `now` (seconds since 2001-01-01 UTC): the
    // first frame counts 1/60 s, later ones the time since the last.
    Q_INVOKABLE double stepAt(double now, double level);
    // Back to 0 for a new recording.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void valueChanged();

private:
    double m_value = 0;
    double m_last = 0;
};

} // namespace dunmar
