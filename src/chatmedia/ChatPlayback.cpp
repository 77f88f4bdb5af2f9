#include "chatmedia/ChatPlayback.h"

#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatMediaPlayer.h"
#include "chatmedia/VoiceOutput.h"
#include "cloud/DunmarCloud.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/ClipPlayer.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QJSEngine>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

namespace dunmar::chatmedia {

namespace {
const QString rateKey = QStringLiteral("chatPlaybackRate");
const QString ownStop = QStringLiteral("chatPlayback");
} // namespace

std::optional<PlaybackItem> playbackItemFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<PlaybackItem>())
        return value.value<PlaybackItem>();
    return std::nullopt;
}

QString playbackRateText(double rate)
{
    if (rate == 1.5)
        return uiText("1,5×");
    return QString::number(qint64(std::trunc(rate))) + QStringLiteral("×");
}

double playbackRateFrom(std::optional<double> stored)
{
    if (stored && (*stored == 1.0 || *stored == 1.5 || *stored == 2.0))
        return *stored;
    return 1.0;
}

ChatPlayback::ChatPlayback() : m_output(new VoiceOutput(this))
{
    connect(m_output, &VoiceOutput::loaded, this, &ChatPlayback::loaded);
    connect(m_output, &VoiceOutput::failed, this, &ChatPlayback::failed);
    connect(m_output, &VoiceOutput::begun, this, &ChatPlayback::begun);
    connect(m_output, &VoiceOutput::ended, this, [this] {
        if (m_current && m_playing)
            playNext();
    });
    connect(m_output, &VoiceOutput::positionChanged, this, &ChatPlayback::positionChanged);
    m_rate = playbackRateFrom(SettingsSuite::standard()->numberValue(rateKey));
    connect(this, &ChatPlayback::playbackStop, this, [this](const QString &from) {
        if (from != ownStop)
            stop(false);
    });
}

ChatPlayback *ChatPlayback::shared()
{
    static auto *one = new ChatPlayback;
    return one;
}

ChatPlayback *ChatPlayback::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(shared(), QJSEngine::CppOwnership);
    return shared();
}

std::function<bool()> &ChatPlayback::callLive()
{
    static std::function<bool()> hook = [] { return false; };
    return hook;
}

void ChatPlayback::setServices(DunmarCloud *cloud, Navigation *nav)
{
    m_cloud = cloud;
    m_nav = nav;
}

void ChatPlayback::setPlaylist(const QList<PlaybackItem> &items)
{
    m_playlist = items;
}

void ChatPlayback::setCurrent(std::optional<PlaybackItem> item)
{
    const bool changed = item.has_value() != m_current.has_value() || (item && item->id != m_current->id);
    m_current = std::move(item);
    if (changed)
        Q_EMIT currentChanged();
}

void ChatPlayback::setLoading(std::optional<QString> id)
{
    if (id == m_loadingID)
        return;
    m_loadingID = std::move(id);
    Q_EMIT loadingChanged();
}

void ChatPlayback::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

QCoro::Task<> ChatPlayback::toggle(PlaybackItem item)
{
    if (m_current && m_current->id == item.id) {
        if (m_playing)
            pause();
        else
            resume();
        co_return;
    }
    if (m_loadingID == item.id)
        co_return;
    setLoading(item.id);
    std::optional<QString> file = item.local;
    if (!file && item.attach) {
        QPointer<ChatPlayback> self(this);
        file = co_await ChatAttachFiles::standard().fetch(*item.attach, m_cloud);
        if (!self)
            co_return;
    }
    if (m_loadingID != item.id)
        co_return;
    if (file) {
        play(item, *file);
        co_return;
    }
    setLoading(std::nullopt);
    if (m_nav)
        m_nav->showNotice(QStringLiteral("arrow.down.circle"), uiText("Не скачалось — проверьте интернет"));
}

void ChatPlayback::play(const PlaybackItem &item, const QString &file)
{
    stop(true);
    setLoading(item.id);
    ClipPlayer::shared().stop();
    postPlaybackStop(ownStop);
    // A call or a recording keeps the sound as it set it; here nothing is
    // configured per player, so the answer only matters to the calls engine.
    (void)callLive()();
    if (item.video) {
        playVideo(item, file);
        return;
    }
    m_preparing = item;
    m_preparingFile = file;
    m_output->setRate(m_rate);
    m_output->open(file);
}

void ChatPlayback::loaded()
{
    if (!m_preparing || m_loadingID != m_preparing->id)
        return;
    if (!m_output->play()) {
        m_preparing.reset();
        setLoading(std::nullopt);
        platform::log(QStringLiteral("голосовое не играет: нет вывода звука"));
    }
}

// The item is current once its sound is heard.
void ChatPlayback::begun()
{
    if (!m_preparing)
        return;
    PlaybackItem item = *m_preparing;
    m_preparing.reset();
    if (m_loadingID != item.id)
        return;
    setLoading(std::nullopt);
    setCurrent(item);
    setPlaying(true);
}

void ChatPlayback::failed()
{
    if (!m_preparing)
        return;
    const QString id = m_preparing->id;
    m_preparing.reset();
    if (m_loadingID != id)
        return;
    setLoading(std::nullopt);
    platform::log(QStringLiteral("голосовое не играет: ") + QFileInfo(m_preparingFile).fileName());
}

void ChatPlayback::playNext()
{
    if (!m_current)
        return;
    const auto next = m_current->video ? std::nullopt : nextItem(*m_current);
    if (!next) {
        stop(false);
        return;
    }
    QPointer<ChatPlayback> self(this);
    QTimer::singleShot(0, this, [self, item = *next] {
        if (self)
            self->toggle(item);
    });
    stop(true);
}

std::optional<PlaybackItem> ChatPlayback::nextItem(const PlaybackItem &item) const
{
    const auto found = std::find_if(m_playlist.begin(), m_playlist.end(),
                                    [&](const PlaybackItem &entry) { return entry.id == item.id; });
    if (found == m_playlist.end() || found + 1 == m_playlist.end())
        return std::nullopt;
    const PlaybackItem &after = *(found + 1);
    if (after.sender != item.sender || after.video)
        return std::nullopt;
    return after;
}

void ChatPlayback::stop(bool keepSession)
{
    (void)keepSession; // the desktop has no shared audio session to release
    setLoading(std::nullopt);
    m_preparing.reset();
    m_output->stop();
    if (m_video) {
        m_video->stop();
        m_video->setSource(QUrl());
    }
    setVideoShowing(false);
    setPlaying(false);
    setCurrent(std::nullopt);
}

void ChatPlayback::pause()
{
    if (!m_current)
        return;
    if (m_current->video && m_video)
        m_video->pause();
    else
        m_output->pause();
    setPlaying(false);
}

void ChatPlayback::resume()
{
    if (!m_current)
        return;
    postPlaybackStop(ownStop);
    if (m_current->video && m_video) {
        m_video->setPlaybackRate(m_rate);
        m_video->play();
    } else {
        m_output->setRate(m_rate);
        m_output->play();
    }
    setPlaying(true);
}

void ChatPlayback::cycleRate()
{
    m_rate = m_rate == 1.0 ? 1.5 : m_rate == 1.5 ? 2.0 : 1.0;
    SettingsSuite::standard()->setValue(rateKey, m_rate);
    m_output->setRate(m_rate);
    if (m_video && m_playing && currentVideo())
        m_video->setPlaybackRate(m_rate);
    Q_EMIT rateChanged();
}

double ChatPlayback::currentTime() const
{
    if (!m_current)
        return 0;
    if (m_current->video)
        return m_video ? double(m_video->position()) / 1000 : 0;
    return m_output->position();
}

double ChatPlayback::duration() const
{
    if (!m_current)
        return 0;
    const double seconds = m_current->video ? (m_video ? double(m_video->duration()) / 1000 : 0) : m_output->duration();
    return seconds > 0 ? seconds : m_current->duration;
}

double ChatPlayback::progress(const QString &id) const
{
    if (!m_current || m_current->id != id)
        return 0;
    const double d = duration();
    if (!(d > 0))
        return 0;
    return std::clamp(currentTime() / d, 0.0, 1.0);
}

void ChatPlayback::seek(double fraction)
{
    if (!m_current)
        return;
    const double target = std::clamp(fraction, 0.0, 1.0) * duration();
    if (m_current->video) {
        if (m_video)
            m_video->setPosition(qint64(std::llround(target * 1000)));
        return;
    }
    m_output->seek(target);
}

QVideoSink *ChatPlayback::videoSink()
{
    makeVideo();
    return m_videoSink;
}

void ChatPlayback::makeVideo()
{
    if (m_video)
        return;
    m_video = makeMediaPlayer(this);
    m_videoSound = new QAudioOutput(this);
    m_videoSink = new QVideoSink(this);
    m_video->setAudioOutput(m_videoSound);
    m_video->setVideoSink(m_videoSink);
    connect(m_video, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia || !currentVideo())
            return;
        // Ending well before its length means the player gave up on the file.
        const double at = double(m_video->position()) / 1000, length = m_current->duration;
        if (length > 0 && at < length - 2)
            platform::log(QStringLiteral("кружок оборвался на %1 с из %2 с").arg(at, 0, 'f', 1).arg(length, 0, 'f', 1));
        playNext();
    });
    connect(m_video, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError && currentVideo())
            platform::log(QStringLiteral("кружок не играет: ") + m_video->errorString());
    });
    connect(m_video, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (!currentVideo())
            return;
        if (ms > 40)
            setVideoShowing(true);
        Q_EMIT positionChanged();
    });
}

// A circle is current at once; its frames follow from the player.
void ChatPlayback::playVideo(const PlaybackItem &item, const QString &file)
{
    makeVideo();
    setLoading(std::nullopt);
    setVideoShowing(false);
    m_video->setSource(QUrl::fromLocalFile(file));
    m_video->setPlaybackRate(m_rate);
    m_video->play();
    setCurrent(item);
    setPlaying(true);
}

void ChatPlayback::setVideoShowing(bool showing)
{
    if (showing == m_videoShowing)
        return;
    m_videoShowing = showing;
    Q_EMIT videoShowingChanged();
}

void ChatPlayback::postPlaybackStop(const QString &from)
{
    Q_EMIT playbackStop(from);
}

} // namespace dunmar::chatmedia
