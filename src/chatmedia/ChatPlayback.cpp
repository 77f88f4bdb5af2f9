#include "chatmedia/ChatPlayback.h"

namespace dunmar::chatmedia {

ChatPlayback::ChatPlayback() = default;
ChatPlayback *ChatPlayback::shared()
{
    static auto *one = new ChatPlayback;
    return one;
}
std::function<bool()> &ChatPlayback::callLive()
{
    static std::function<bool()> hook = [] { return false; };
    return hook;
}
void ChatPlayback::setPlaylist(const QList<PlaybackItem> &items) { m_playlist = items; }
QCoro::Task<> ChatPlayback::toggle(PlaybackItem) { co_return; }
void ChatPlayback::pause() {}
void ChatPlayback::resume() {}
void ChatPlayback::stop(bool) {}
void ChatPlayback::cycleRate() {}
void ChatPlayback::seek(double) {}
double ChatPlayback::progress(const QString &) const { return 0; }
double ChatPlayback::currentTime() const { return 0; }
double ChatPlayback::duration() const { return 0; }
std::optional<PlaybackItem> ChatPlayback::nextItem(const PlaybackItem &) const { return std::nullopt; }
void ChatPlayback::postPlaybackStop(const QString &from) { Q_EMIT playbackStop(from); }

} // namespace dunmar::chatmedia
