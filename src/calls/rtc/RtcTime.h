#pragma once

// The times, durations and rates handed to the WebRTC library. Its checks
// abort the program on a negative time stamp or rate, so each is made
// non-negative here, and a stream's time stamps strictly increasing, however
// late a loaded machine runs a thread and whatever a device reports.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace dunmar::calls {

// Time stamps for one stream of frames: each at least the clock's reading,
// never negative, and later than every stamp handed out before it, from
// whichever thread. The caller keeps taking a stamp and handing on its frame
// in one step, so that the frames reach the library in their stamps' order.
class MonotonicStamps
{
public:
    qint64 next(qint64 nowUs)
    {
        qint64 last = m_last.load(std::memory_order_relaxed);
        for (;;) {
            const qint64 stamp = std::max({nowUs, last + 1, qint64(0)});
            if (m_last.compare_exchange_weak(last, stamp, std::memory_order_acq_rel, std::memory_order_relaxed))
                return stamp;
        }
    }

private:
    std::atomic<qint64> m_last{-1};
};

// The longest a video stream handed to the library goes without a frame.
// The receiving side starts its mapping of the stream's 90 kHz stamps to its
// own clock afresh after ten seconds without a frame, but keeps the last
// stamp it had unwrapped: once the stamps have wrapped (every 13 h 15 min of
// the stream's clock, from a random start) it maps every later frame to a
// time hours before its clock's start and aborts on it. A camera turned off
// for longer than that (its track then sends black frames, but only of
// frames handed on) did so, so a source quiet this long hands its last
// frame on again.
inline constexpr qint64 longestVideoPauseUs = 1'000'000;

// Whether a video source's last frame, handed on at `lastUs` (none yet:
// negative), is due again at the clock reading `nowUs`.
constexpr bool videoRepeatDue(qint64 lastUs, qint64 nowUs)
{
    return lastUs >= 0 && nowUs - lastUs >= longestVideoPauseUs;
}

// The longest delay the echo canceller takes: what the output holds at most.
inline constexpr int longestAudioDelayMs = 500;

// The most received sound is held back for: the library's jitter buffer
// holds at most this much in its 20 ms packets and aims at three quarters of
// it at most, so neither jitter nor a wish to keep in step with late video
// holds speech longer (a wish beyond it is refused).
inline constexpr int longestReceivedAudioMs = 400;
inline constexpr int audioJitterPackets = longestReceivedAudioMs / 20;

// A delay in whole milliseconds for the library: 0 … longestAudioDelayMs.
constexpr int audioDelayMs(qint64 ms)
{
    return int(std::clamp<qint64>(ms, 0, longestAudioDelayMs));
}

// How long the sound output holds what was handed to it, in milliseconds:
// the sink's buffer less its free room, the bytes waiting for room and the
// samples in the ring before them. A sound server that grew its buffer past
// the size asked for reports more room than the buffer has; that counts as
// an empty buffer, never as a negative delay.
constexpr int outputHeldMs(qint64 bufferBytes, qint64 freeBytes, qint64 pendingBytes, qint64 ringSamples,
                            int sampleRate)
{
    if (sampleRate <= 0)
        return 0;
    const qint64 queuedBytes =
        std::max<qint64>(bufferBytes - freeBytes, 0) + std::max<qint64>(pendingBytes, 0) + std::max<qint64>(ringSamples, 0) * 2;
    return audioDelayMs(queuedBytes / 2 * 1000 / sampleRate);
}

// A span in seconds as a duration of at most `longest` seconds: 0 for what
// is not a number or below nothing.
inline double boundedSeconds(double seconds, double longest)
{
    if (!(seconds > 0)) // also NaN
        return 0;
    return std::min(seconds, longest);
}

// A rate (bits or frames a second) for the library: none for one below
// nothing, which the library would take as a fault.
constexpr std::optional<int> rateOrNone(std::optional<int> rate)
{
    if (rate && *rate < 0)
        return std::nullopt;
    return rate;
}

// A bandwidth estimate read from the library's statistics, for our side:
// none for one that is not a finite, non-negative number.
inline std::optional<double> estimateOrNone(double bitsPerSecond)
{
    if (!std::isfinite(bitsPerSecond) || bitsPerSecond < 0)
        return std::nullopt;
    return bitsPerSecond;
}

} // namespace dunmar::calls
