#include "chatmedia/VoiceDraftPlayer.h"

#include "chatmedia/ChatMediaPlayer.h"
#include "chatmedia/ChatPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <algorithm>

namespace dunmar::chatmedia {

VoiceDraftPlayer::VoiceDraftPlayer(QObject *parent) : QObject(parent) {}

VoiceDraftPlayer::~VoiceDraftPlayer() = default;

double VoiceDraftPlayer::progress() const
{
    if (!m_player || m_player->duration() <= 0)
        return 0;
    return std::clamp(double(m_player->position()) / double(m_player->duration()), 0.0, 1.0);
}

double VoiceDraftPlayer::position() const
{
    return m_player ? double(m_player->position()) / 1000.0 : 0;
}

void VoiceDraftPlayer::toggle(const QUrl &file)
{
    if (m_playing) {
        if (m_player)
            m_player->pause();
        m_playing = false;
        Q_EMIT playingChanged();
        return;
    }
    if (!(m_player && file == m_url)) {
        stop();
        m_player = makeMediaPlayer(this);
        m_output = new QAudioOutput(m_player);
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::positionChanged, this, &VoiceDraftPlayer::progressChanged);
        connect(m_player, &QMediaPlayer::durationChanged, this, &VoiceDraftPlayer::progressChanged);
        // The end rewinds and leaves the player for the next listen.
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this, player = m_player](QMediaPlayer::MediaStatus status) {
            if (player != m_player)
                return;
            if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia) {
                if (status == QMediaPlayer::EndOfMedia)
                    m_player->setPosition(0);
                if (m_playing) {
                    m_playing = false;
                    Q_EMIT playingChanged();
                }
                Q_EMIT progressChanged();
            }
        });
        m_player->setSource(file);
        m_url = file;
    }
    ChatPlayback::shared()->stop(false);
    m_player->play();
    m_playing = m_player->error() == QMediaPlayer::NoError;
    Q_EMIT playingChanged();
}

void VoiceDraftPlayer::seek(double fraction)
{
    if (!m_player || m_player->duration() <= 0)
        return;
    m_player->setPosition(qint64(std::clamp(fraction, 0.0, 1.0) * double(m_player->duration())));
    Q_EMIT progressChanged();
}

void VoiceDraftPlayer::stop()
{
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
    }
    m_player = nullptr;
    m_output = nullptr;
    m_url.clear();
    if (m_playing) {
        m_playing = false;
        Q_EMIT playingChanged();
    }
    Q_EMIT progressChanged();
}

} // namespace dunmar::chatmedia
