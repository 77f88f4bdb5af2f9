#pragma once

#include "calls/rtc/Rtc.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace dunmar::calls {

// The call's audio device, handed to the WebRTC factory in place of the
// library's own: 48 kHz mono 16-bit in 10 ms frames, paced by a thread of its
// own over the sound server's default input and output (QAudioSource and
// QAudioSink). Audio runs only while the engine allows it and the library has
// started playout or recording. The library's audio processing (echo
// canceller, noise suppression, gain) works on what passes here.
class CallAudio final : public RtcAudio
{
public:
    struct Source {
        enum class Kind { Microphone, Tone };
        Kind kind = Kind::Microphone;
        double frequency = 0; // Tone only, in hertz

        static Source microphone() { return {}; }
        static Source tone(double hertz) { return {Kind::Tone, hertz}; }
    };

    // How well the 10 ms frames kept time since the audio last started.
    struct Timing {
        qint64 frames = 0;
        qint64 maxLateUs = 0;  // the worst delay of a frame past its moment
        qint64 lateFrames = 0; // frames more than 10 ms late
        qint64 underruns = 0;  // the output ran dry
        qint64 droppedMs = 0;  // playout the output could not take in time
    };

    static constexpr int sampleRate = 48000;
    static constexpr int frameSamples = 480;

    explicit CallAudio(Source source);
    ~CallAudio() override;
    CallAudio(const CallAudio &) = delete;
    CallAudio &operator=(const CallAudio &) = delete;

    Source source() const;
    // The engine's permission for audio to run; main thread.
    void setAllowed(bool allowed) override;
    bool allowed() const;
    // Mixes `samples` (48 kHz mono floats) times `gain` into the playout once;
    // dropped when it cannot begin within `windowSeconds`. Replaces a chime
    // still playing.
    void playChime(const std::vector<float> &samples, float gain, double windowSeconds) override;
    // Both directions go to `recorder` as they pass: the frames delivered to
    // the library and those pulled for playout; any thread.
    void setRecorder(std::shared_ptr<RtcAudioRecorder> recorder) override;
    // Receives every 10 ms playout frame as it is pulled, on the audio thread.
    void setPlayoutTap(std::function<void(const qint16 *samples, int count)> tap);
    Timing timing() const;
    bool running() const;

    struct Impl;
    Impl &impl() { return *d; }

private:
    std::unique_ptr<Impl> d;
};

} // namespace dunmar::calls
