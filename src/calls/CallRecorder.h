#pragma once

#include "calls/rtc/Rtc.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dunmar::calls {

// Records a call for analysis: the microphone and the remote mix, each
// reduced to 16 kHz and spooled to a raw file of its own (native floats, no
// header) in the private scratch folder while the call runs; `finish` sums
// them into one 16 kHz mono 16-bit WAV. Both tracks start empty and grow
// together, so a muted microphone or a pause never lets them drift apart.
//
// The audio thread only writes into a preallocated lock-free ring per track;
// a drain thread moves the rings to disk every 250 ms. A ring the drain could
// not empty in time loses its newest samples, and the drain writes as many
// zeros in their place, so the tracks stay aligned.
class CallRecorder final : public RtcAudioRecorder
{
public:
    static constexpr int rate = 16000;
    static constexpr int ringSamples = 32768; // about two seconds per track
    static constexpr int drainMs = 250;

    // None when the spool files cannot be made.
    static std::shared_ptr<CallRecorder> create();
    ~CallRecorder() override; // removes the spool files
    CallRecorder(const CallRecorder &) = delete;
    CallRecorder &operator=(const CallRecorder &) = delete;

    // While paused neither track grows; while the microphone is muted its
    // track grows with silence. Any thread.
    void setPaused(bool on) { m_paused = on; }
    bool paused() const { return m_paused; }
    void setMicMuted(bool on) { m_micMuted = on; }
    bool micMuted() const { return m_micMuted; }

    void pushMic(const qint16 *samples, int count, double rate) override;
    void pushRemote(const qint16 *samples, int count, double rate) override;

    // Blocks until `destination` holds the summed recording (a 0600 file;
    // an existing one is overwritten); its length in seconds, or none when
    // nothing was recorded or a step failed. The spool files are gone
    // afterwards, and later pushes are dropped. Call once, off the main thread.
    std::optional<double> finish(const QString &destination);

    QString micPath() const;
    QString remotePath() const;

    struct Track;

private:
    CallRecorder();
    void drainLoop();
    void drain();
    void push(Track &track, const qint16 *samples, int count, double inputRate, bool silent);

    std::unique_ptr<Track> m_mic, m_remote;
    std::atomic<bool> m_paused{false}, m_micMuted{false}, m_finished{false};
    std::mutex m_drainMutex;
    std::condition_variable m_drainWake;
    bool m_stopping = false;
    std::thread m_drainThread;
    bool m_done = false; // finish ran
};

} // namespace dunmar::calls
