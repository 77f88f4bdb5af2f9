#include "chatmedia/VoiceDraftPlayer.h"

#include "chatmedia/ChatPlayback.h"
#include "chatmedia/VoiceOutput.h"

#include <algorithm>

namespace dunmar::chatmedia {

VoiceDraftPlayer::VoiceDraftPlayer(QObject *parent) : QObject(parent) {}

VoiceDraftPlayer::~VoiceDraftPlayer() = default;

double VoiceDraftPlayer::progress() const
{
    if (!m_output || m_output->duration() <= 0)
        return 0;
    return std::clamp(m_output->position() / m_output->duration(), 0.0, 1.0);
}

double VoiceDraftPlayer::position() const
{
    return m_output ? m_output->position() : 0;
}

void VoiceDraftPlayer::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void VoiceDraftPlayer::toggle(const QUrl &file)
{
    if (m_playing) {
        if (m_output)
            m_output->pause();
        setPlaying(false);
        return;
    }
    if (!(m_output && file == m_url)) {
        stop();
        m_output = new VoiceOutput(this);
        connect(m_output, &VoiceOutput::positionChanged, this, &VoiceDraftPlayer::progressChanged);
        connect(m_output, &VoiceOutput::loaded, this, [this, output = m_output] {
            if (output == m_output && m_seekOnLoad)
                m_output->seek(*m_seekOnLoad * m_output->duration());
            m_seekOnLoad.reset();
            Q_EMIT progressChanged();
        });
        connect(m_output, &VoiceOutput::failed, this, [this, output = m_output] {
            if (output != m_output)
                return;
            setPlaying(false);
            Q_EMIT progressChanged();
        });
        // The end rewinds and leaves the file for the next listen.
        connect(m_output, &VoiceOutput::ended, this, [this, output = m_output] {
            if (output != m_output)
                return;
            m_output->seek(0);
            setPlaying(false);
            Q_EMIT progressChanged();
        });
        m_output->open(file.toLocalFile());
        m_url = file;
    }
    ChatPlayback::shared()->stop(false);
    setPlaying(m_output->play());
}

void VoiceDraftPlayer::seek(double fraction)
{
    if (!m_output)
        return;
    if (!m_output->isLoaded()) {
        m_seekOnLoad = std::clamp(fraction, 0.0, 1.0);
        return;
    }
    m_output->seek(std::clamp(fraction, 0.0, 1.0) * m_output->duration());
    Q_EMIT progressChanged();
}

void VoiceDraftPlayer::stop()
{
    if (m_output) {
        m_output->stop();
        m_output->deleteLater();
    }
    m_output = nullptr;
    m_seekOnLoad.reset();
    m_url.clear();
    setPlaying(false);
    Q_EMIT progressChanged();
}

} // namespace dunmar::chatmedia
