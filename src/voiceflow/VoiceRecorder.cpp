#include "voiceflow/VoiceRecorder.h"

#include "meetings/AudioCapture.h"
#include "meetings/InputLevel.h"

namespace dunmar {

MicrophoneRecorder::MicrophoneRecorder() : m_capture(std::make_unique<AudioCapture>())
{
    m_capture->onLevel = [this](float level) {
        if (onLevel)
            onLevel(level);
    };
    m_capture->onEnded = [this](const QString &notice) {
        if (onEnded)
            onEnded(notice);
    };
}

MicrophoneRecorder::~MicrophoneRecorder()
{
    if (m_capture->isRunning())
        m_capture->stop();
}

std::optional<QString> MicrophoneRecorder::start(const QString &path)
{
    m_capture->onBuffer = convertingBuffers([this](const float *samples, qsizetype count) {
        if (onSamples)
            onSamples(samples, count);
    });
    if (const auto failure = m_capture->start(path))
        return AudioCapture::failureText(*failure);
    return std::nullopt;
}

void MicrophoneRecorder::pause()
{
    m_capture->pause();
}

std::optional<QString> MicrophoneRecorder::resume()
{
    m_capture->resume();
    return std::nullopt;
}

bool MicrophoneRecorder::restartEngine()
{
    return m_capture->isRunning();
}

double MicrophoneRecorder::stop()
{
    return m_capture->stop();
}

} // namespace dunmar
