#include "chat/ChatRoomModel.h"

#include "chat/ChatRoomRules.h"
#include "chatmedia/ChatPlayback.h"

using dunmar::chatmedia::ChatPlayback;
using dunmar::chatmedia::PlaybackItem;

namespace dunmar {

// The room's voice messages, in message order, are the playback queue; the
// one player is told the room's client and navigation while it is shown.

std::optional<PlaybackItem> ChatRoomModel::playbackItemOf(const cloud::ChatMessage &message) const
{
    if (!message.attach || m_hidden.contains(message.id) || message.ref == QLatin1String("deleted"))
        return std::nullopt;
    const cloud::Attach &attach = *message.attach;
    const bool circle = attach.kind == QLatin1String("circle") || attach.kind == QLatin1String("video");
    if (attach.kind != QLatin1String("voice") && !circle)
        return std::nullopt;
    PlaybackItem item;
    item.id = attach.key;
    item.message = message.id;
    item.room = m_room.id;
    item.sender = message.sender;
    item.name = chatroom::senderName(m_room, m_names, m_me, message.sender);
    item.video = circle;
    item.duration = attach.duration;
    item.attach = attach;
    return item;
}

QVariant ChatRoomModel::playbackItem(const QString &messageId) const
{
    const auto found = m_playbackItems.constFind(messageId);
    return found == m_playbackItems.constEnd() ? QVariant() : QVariant::fromValue(*found);
}

void ChatRoomModel::refreshPlaylist()
{
    m_playbackItems.clear();
    QList<PlaybackItem> playlist;
    for (const cloud::ChatMessage &message : m_messages) {
        const auto item = playbackItemOf(message);
        if (!item)
            continue;
        m_playbackItems.insert(message.id, *item);
        if (!item->video)
            playlist.append(*item);
    }
    if (m_open)
        ChatPlayback::shared()->setPlaylist(playlist);
    ++m_playlistRevision;
    Q_EMIT playlistChanged();
}

void ChatRoomModel::linkPlayback()
{
    connect(this, &ChatRoomModel::messagesChanged, this, &ChatRoomModel::refreshPlaylist);
}

void ChatRoomModel::openPlayback()
{
    ChatPlayback::shared()->setServices(m_cloud, m_nav);
    refreshPlaylist();
}

void ChatRoomModel::closePlayback()
{
    ChatPlayback *playback = ChatPlayback::shared();
    if (playback->current() && playback->current()->room == m_room.id) {
        playback->stop(false);
        playback->setPlaylist({});
    }
}

void ChatRoomModel::stopPlaybackOf(const QString &key)
{
    ChatPlayback *playback = ChatPlayback::shared();
    if (playback->current() && playback->current()->id == key)
        playback->stop(false);
}

} // namespace dunmar
