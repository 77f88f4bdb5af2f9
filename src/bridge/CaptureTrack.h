#pragma once

#include "WavTrack.h"

#include <QString>

#include <functional>
#include <mutex>

namespace dunmar::bridge {

// Seconds on CLOCK_MONOTONIC. Unlike a clock that counts suspend, it stands
// still while the machine sleeps, so a sleep never turns into hours of silence.
double monotonicSeconds();

// What a capture has written and counted: the track file, its alignment with
// the clock, pauses and the counters of the status text. Samples come in on
// the sound thread, calls from the program on the main thread; one mutex
// guards it all.
class CaptureTrack
{
public:
    using Now = std::function<double()>;
    static constexpr int64_t kLagFrames = 8000;           // half a second behind
    static constexpr int64_t kMaxSilence = 345600000;     // six hours

    explicit CaptureTrack(Now now = monotonicSeconds);

    // Starts a new capture into `path`; counters and pause start afresh.
    bool begin(const std::string &path, bool mayReplace);
    // Starts a capture that cannot write: counters afresh, `error` kept.
    void refuse(const QString &error);
    // Ends the capture and closes the file; the counters stay for status().
    void end();
    bool capturing() const;

    void pause();
    void resume();

    // One block of 16 kHz mono samples from the sound server. Silence goes
    // before it when the file has fallen more than half a second behind.
    void add(const int16_t *samples, int64_t count);

    void countRestart();
    int restarts() const;
    void setError(const QString &text);

    // {"seconds":…,"buffers":…,"restarts":…,"error":"…"}
    QString status() const;

private:
    Now m_now;
    mutable std::mutex m_mutex;
    WavTrack m_file;
    double m_startedAt = 0;
    double m_pausedAt = -1;   // < 0: not paused
    double m_pausedTotal = 0;
    int64_t m_written = 0;
    int m_buffers = 0;
    int m_restarts = 0;
    QString m_lastError;
};

} // namespace dunmar::bridge
