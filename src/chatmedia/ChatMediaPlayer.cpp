#include "chatmedia/ChatMediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace dunmar::chatmedia {

// Qt's FFmpeg back end, which plays from the libraries the program already
// needs; the GStreamer one fails hard where its plug-ins are missing. Chosen
// before the first player, unless the user chose one.
QMediaPlayer *makeMediaPlayer(QObject *parent)
{
    static const bool chosen = [] {
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    (void)chosen;
    return new QMediaPlayer(parent);
}

ChatMediaPlayer::ChatMediaPlayer(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_player(makeMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
    , m_sink(new QVideoSink(this))
{
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &ChatMediaPlayer::takeFrame);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &ChatMediaPlayer::playingChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &ChatMediaPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &ChatMediaPlayer::durationChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error == QMediaPlayer::NoError || m_failed)
            return;
        m_failed = true;
        Q_EMIT failedChanged();
    });
}

ChatMediaPlayer::~ChatMediaPlayer()
{
    m_player->stop();
}

void ChatMediaPlayer::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    m_player->stop();
    m_frame = QImage();
    m_failed = false;
    // Local files only: the preview never streams from elsewhere.
    m_player->setSource(source.isLocalFile() ? source : QUrl());
    update();
    Q_EMIT sourceChanged();
    Q_EMIT failedChanged();
    Q_EMIT pictureChanged();
}

bool ChatMediaPlayer::playing() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

double ChatMediaPlayer::position() const
{
    return double(m_player->position()) / 1000;
}

double ChatMediaPlayer::duration() const
{
    return double(m_player->duration()) / 1000;
}

void ChatMediaPlayer::toggle()
{
    if (playing())
        m_player->pause();
    else if (!m_source.isEmpty() && !m_failed)
        m_player->play();
}

void ChatMediaPlayer::seek(double fraction)
{
    if (m_player->duration() > 0)
        m_player->setPosition(qint64(std::clamp(fraction, 0.0, 1.0) * double(m_player->duration())));
}

void ChatMediaPlayer::skip(double seconds)
{
    const qint64 to = m_player->position() + qint64(seconds * 1000);
    m_player->setPosition(std::clamp<qint64>(to, 0, std::max<qint64>(m_player->duration(), 0)));
}

void ChatMediaPlayer::takeFrame(const QVideoFrame &frame)
{
    const bool had = !m_frame.isNull();
    m_frame = frame.isValid() ? frame.toImage() : QImage();
    update();
    if (had != !m_frame.isNull())
        Q_EMIT pictureChanged();
}

void ChatMediaPlayer::paint(QPainter *painter)
{
    if (m_frame.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF fitted = QSizeF(m_frame.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_frame);
}

} // namespace dunmar::chatmedia
