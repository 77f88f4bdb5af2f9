#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar {

class AudioCapture;

// The microphone as the voice flow uses it.
class VoiceRecorder
{
public:
    virtual ~VoiceRecorder() = default;
    // Starts capture into a new WAV file; the failure's description, or none.
    virtual std::optional<QString> start(const QString &path) = 0;
    // Stops writing to the file; the input keeps running.
    virtual void pause() = 0;
    // Writes again; the failure's description, or none.
    virtual std::optional<QString> resume() = 0;
    virtual bool restartEngine() = 0;
    // Stops and returns the seconds written.
    virtual double stop() = 0;

    // Called on the capture thread.
    std::function<void(float)> onLevel;
    std::function<void(const float *samples, qsizetype count)> onSamples; // 16 kHz mono
    // The sound was interrupted (true) or given back (false), and the sound
    // engine stopped by itself; on the capture thread. Nothing on this
    // platform raises them yet: the sound server keeps a stream running.
    std::function<void(bool began)> onInterrupted;
    std::function<void()> onEngineStopped;
    // The recording ended by itself; on the main thread.
    std::function<void(const QString &)> onEnded;
};

// The sound server's default input through AudioCapture.
class MicrophoneRecorder : public VoiceRecorder
{
public:
    MicrophoneRecorder();
    ~MicrophoneRecorder() override;

    std::optional<QString> start(const QString &path) override;
    void pause() override;
    std::optional<QString> resume() override;
    bool restartEngine() override;
    double stop() override;

private:
    std::unique_ptr<AudioCapture> m_capture;
};

} // namespace dunmar
