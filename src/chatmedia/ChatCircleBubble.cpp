#include "chatmedia/ChatCircleBubble.h"

#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/ChatVoiceBubble.h"
#include "chatmedia/CirclePicture.h"
#include "chatmedia/VideoCover.h"
#include "kit/Formatters.h"

#include <QPainter>
#include <QTimer>
#include <QVideoSink>
#include <qcorotimer.h>

#include <chrono>

namespace dunmar::chatmedia {

ChatCircleBubble::ChatCircleBubble(QObject *parent) : QObject(parent)
{
    ChatPlayback *playback = ChatPlayback::shared();
    connect(playback, &ChatPlayback::currentChanged, this, &ChatCircleBubble::stateChanged);
    connect(playback, &ChatPlayback::playingChanged, this, &ChatCircleBubble::stateChanged);
    connect(playback, &ChatPlayback::loadingChanged, this, &ChatCircleBubble::stateChanged);
    connect(playback, &ChatPlayback::videoShowingChanged, this, &ChatCircleBubble::stateChanged);
}

ChatCircleBubble::~ChatCircleBubble()
{
    disappear();
}

QVariant ChatCircleBubble::attachment() const
{
    return attachmentValue(m_attach);
}

void ChatCircleBubble::setAttachment(const QVariant &value)
{
    const std::optional<cloud::Attach> attach = attachmentFrom(value);
    if (attach == m_attach)
        return;
    m_attach = attach;
    m_local.reset();
    Q_EMIT attachmentChanged();
    Q_EMIT stateChanged();
}

QVariant ChatCircleBubble::playbackItem() const
{
    return m_item ? QVariant::fromValue(*m_item) : QVariant();
}

void ChatCircleBubble::setPlaybackItem(const QVariant &value)
{
    const std::optional<PlaybackItem> item = playbackItemFrom(value);
    if (item.has_value() == m_item.has_value() && (!item || item->id == m_item->id))
        return;
    m_item = item;
    Q_EMIT attachmentChanged();
    Q_EMIT stateChanged();
}

void ChatCircleBubble::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    m_cloud = cloud;
    Q_EMIT attachmentChanged();
}

void ChatCircleBubble::setFile(const QString &file)
{
    if (file == m_file)
        return;
    m_file = file;
    Q_EMIT attachmentChanged();
    Q_EMIT stateChanged();
}

PlaybackItem ChatCircleBubble::item() const
{
    if (m_item)
        return *m_item;
    PlaybackItem item;
    item.id = m_attach ? m_attach->key : m_file;
    item.video = true;
    item.duration = m_attach ? m_attach->duration : 0;
    item.attach = m_attach;
    return item;
}

std::optional<QString> ChatCircleBubble::localFile() const
{
    if (m_item && m_item->local)
        return m_item->local;
    if (m_local)
        return m_local;
    if (!m_file.isEmpty())
        return m_file;
    return std::nullopt;
}

bool ChatCircleBubble::current() const
{
    const QString id = item().id;
    return !id.isEmpty() && ChatPlayback::shared()->currentID() == id;
}

bool ChatCircleBubble::playing() const
{
    return current() && ChatPlayback::shared()->playing();
}

bool ChatCircleBubble::loading() const
{
    const QString id = item().id;
    return !id.isEmpty() && ChatPlayback::shared()->loadingID() == id;
}

bool ChatCircleBubble::canPlay() const
{
    return localFile().has_value() || item().attach.has_value();
}

bool ChatCircleBubble::showVideo() const
{
    return current() && ChatPlayback::shared()->videoShowing();
}

double ChatCircleBubble::duration() const
{
    return shownVoiceDuration(item().duration, std::nullopt);
}

double ChatCircleBubble::progress() const
{
    return ChatPlayback::shared()->progress(item().id);
}

QString ChatCircleBubble::timeText() const
{
    return durationText(current() ? ChatPlayback::shared()->currentTime() : duration());
}

QCoro::Task<> ChatCircleBubble::loadPoster()
{
    const std::optional<QString> file = localFile();
    if (!file || m_poster || m_posterLoading)
        co_return;
    m_posterLoading = true;
    QPointer<ChatCircleBubble> self(this);
    const std::optional<QImage> cover = co_await videoCoverFrame(*file, duration());
    if (!self)
        co_return;
    m_posterLoading = false;
    if (!cover || localFile() != file)
        co_return;
    m_poster = *cover;
    Q_EMIT posterChanged();
}

QCoro::Task<> ChatCircleBubble::loadOnAppear()
{
    QPointer<ChatCircleBubble> self(this);
    if (!localFile() && m_attach) {
        if (const auto onDisk = ChatAttachFiles::standard().onDisk(*m_attach)) {
            m_local = *onDisk;
        } else {
            auto cancelled = std::make_shared<std::atomic_bool>(false);
            m_cancelled = cancelled;
            const auto fetched = co_await ChatAttachFiles::standard().prefetch(*m_attach, m_cloud, cancelled);
            if (!self || cancelled->load() || !fetched)
                co_return;
            if (!m_local)
                m_local = *fetched;
        }
        Q_EMIT stateChanged();
    }
    co_await loadPoster();
}

void ChatCircleBubble::appear()
{
    loadOnAppear();
}

void ChatCircleBubble::disappear()
{
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
}

QCoro::Task<> ChatCircleBubble::play()
{
    PlaybackItem entry = item();
    if (entry.id.isEmpty())
        co_return;
    if (!entry.local)
        entry.local = localFile();
    co_await ChatPlayback::shared()->toggle(entry);
}

void ChatCircleBubble::toggle()
{
    play();
}

ChatCircleFrame::ChatCircleFrame(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ChatCircleFrame::setBubble(ChatCircleBubble *bubble)
{
    if (bubble == m_bubble)
        return;
    if (m_bubble)
        disconnect(m_bubble, nullptr, this, nullptr);
    m_bubble = bubble;
    if (m_bubble) {
        connect(m_bubble, &ChatCircleBubble::stateChanged, this, &ChatCircleFrame::follow);
        connect(m_bubble, &ChatCircleBubble::posterChanged, this, [this] {
            update();
            Q_EMIT pictureChanged();
        });
    }
    follow();
    Q_EMIT bubbleChanged();
    Q_EMIT pictureChanged();
}

bool ChatCircleFrame::hasPicture() const
{
    return (m_bubble && m_bubble->hasPoster()) || (m_bubble && m_bubble->showVideo() && !m_frame.isNull());
}

// Frames are taken only while this circle is the one that plays.
void ChatCircleFrame::follow()
{
    const bool live = m_bubble && m_bubble->current();
    if (live && !m_sink) {
        m_sink = connect(ChatPlayback::shared()->videoSink(), &QVideoSink::videoFrameChanged, this,
                         &ChatCircleFrame::takeFrame);
    } else if (!live && m_sink) {
        disconnect(m_sink);
        m_sink = {};
        m_frame = QImage();
    }
    update();
    Q_EMIT pictureChanged();
}

void ChatCircleFrame::takeFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    if (m_bubble && m_bubble->showVideo())
        update();
}

void ChatCircleFrame::paint(QPainter *painter)
{
    if (!m_bubble || width() <= 0 || height() <= 0)
        return;
    const QImage *picture = nullptr;
    if (m_bubble->showVideo() && !m_frame.isNull())
        picture = &m_frame;
    else if (m_bubble->poster())
        picture = &*m_bubble->poster();
    if (!picture || picture->isNull())
        return;
    paintFilledPicture(painter, *picture, QRectF(0, 0, width(), height()), true);
}

} // namespace dunmar::chatmedia
