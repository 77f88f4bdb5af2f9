#include "chatmedia/ChatVoiceBubble.h"

#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/VoiceWaveform.h"
#include "kit/Formatters.h"

#include <QTimer>
#include <qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace dunmar::chatmedia {

namespace {
constexpr int bubbleBars = 32;
constexpr double longestShown = 3600;
} // namespace

double shownVoiceDuration(double announced, std::optional<double> fileSeconds)
{
    if (fileSeconds && std::isfinite(*fileSeconds))
        return std::max(*fileSeconds, 0.0);
    if (!std::isfinite(announced))
        return 0;
    return std::clamp(announced, 0.0, longestShown);
}

ChatVoiceBubble::ChatVoiceBubble(QObject *parent) : QObject(parent)
{
    ChatPlayback *playback = ChatPlayback::shared();
    connect(playback, &ChatPlayback::currentChanged, this, &ChatVoiceBubble::stateChanged);
    connect(playback, &ChatPlayback::playingChanged, this, &ChatVoiceBubble::stateChanged);
    connect(playback, &ChatPlayback::loadingChanged, this, &ChatVoiceBubble::stateChanged);
}

ChatVoiceBubble::~ChatVoiceBubble()
{
    disappear();
}

QVariant ChatVoiceBubble::attachment() const
{
    return attachmentValue(m_attach);
}

void ChatVoiceBubble::setAttachment(const QVariant &value)
{
    const std::optional<cloud::Attach> attach = attachmentFrom(value);
    if (attach == m_attach)
        return;
    m_attach = attach;
    m_local.reset();
    m_wave.reset();
    m_fileSeconds.reset();
    Q_EMIT attachmentChanged();
    Q_EMIT barsChanged();
    Q_EMIT durationChanged();
    Q_EMIT stateChanged();
}

QVariant ChatVoiceBubble::playbackItem() const
{
    return m_item ? QVariant::fromValue(*m_item) : QVariant();
}

void ChatVoiceBubble::setPlaybackItem(const QVariant &value)
{
    const std::optional<PlaybackItem> item = playbackItemFrom(value);
    if (item.has_value() == m_item.has_value() && (!item || item->id == m_item->id))
        return;
    m_item = item;
    Q_EMIT attachmentChanged();
    Q_EMIT stateChanged();
}

void ChatVoiceBubble::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    m_cloud = cloud;
    Q_EMIT attachmentChanged();
}

QString ChatVoiceBubble::id() const
{
    if (m_item)
        return m_item->id;
    return m_attach ? m_attach->key : QString();
}

QList<qreal> ChatVoiceBubble::bars() const
{
    const QList<float> wave = m_wave && !m_wave->isEmpty()
                                  ? *m_wave
                                  : placeholderWaveform(m_attach ? m_attach->key : QString(), bubbleBars);
    return QList<qreal>(wave.begin(), wave.end());
}

bool ChatVoiceBubble::current() const
{
    return !id().isEmpty() && ChatPlayback::shared()->currentID() == id();
}

bool ChatVoiceBubble::playing() const
{
    return current() && ChatPlayback::shared()->playing();
}

bool ChatVoiceBubble::loading() const
{
    return (!id().isEmpty() && ChatPlayback::shared()->loadingID() == id()) || (m_downloading && !m_item);
}

double ChatVoiceBubble::columnWidth() const
{
    return std::min(duration() * 2.2 + 120, 200.0);
}

double ChatVoiceBubble::progress() const
{
    return ChatPlayback::shared()->progress(id());
}

QString ChatVoiceBubble::timeText() const
{
    return durationText(current() ? ChatPlayback::shared()->currentTime() : duration());
}

void ChatVoiceBubble::seek(double fraction)
{
    if (current())
        ChatPlayback::shared()->seek(fraction);
}

void ChatVoiceBubble::setLocal(const QString &path)
{
    if (!m_local)
        m_local = path;
}

QCoro::Task<> ChatVoiceBubble::loadWave()
{
    if (!m_attach)
        co_return;
    const QString key = m_attach->key;
    if (const auto cached = cachedVoiceWaveform(key)) {
        m_wave = *cached;
        m_fileSeconds = cachedVoiceSeconds(key);
        Q_EMIT barsChanged();
        Q_EMIT durationChanged();
        co_return;
    }
    std::optional<QString> file = m_local;
    if (!file)
        file = ChatAttachFiles::standard().onDisk(*m_attach);
    if (!file)
        co_return;
    QPointer<ChatVoiceBubble> self(this);
    const auto bars = co_await loadVoiceWaveform(*file, key, bubbleBars);
    if (!self || !bars || !m_attach || m_attach->key != key)
        co_return;
    m_wave = *bars;
    m_fileSeconds = cachedVoiceSeconds(key);
    Q_EMIT barsChanged();
    Q_EMIT durationChanged();
}

QCoro::Task<> ChatVoiceBubble::loadOnAppear()
{
    QPointer<ChatVoiceBubble> self(this);
    co_await loadWave();
    if (!self || !m_attach || m_local || ChatAttachFiles::standard().onDisk(*m_attach))
        co_return;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(std::chrono::milliseconds(300));
    co_await wait;
    if (!self || cancelled->load() || !m_attach)
        co_return;
    const auto file = co_await ChatAttachFiles::standard().prefetch(*m_attach, m_cloud, cancelled);
    if (!self || cancelled->load() || !file)
        co_return;
    setLocal(*file);
    co_await loadWave();
}

void ChatVoiceBubble::appear()
{
    loadOnAppear();
}

void ChatVoiceBubble::disappear()
{
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
}

QCoro::Task<> ChatVoiceBubble::play()
{
    if (!m_attach)
        co_return;
    QPointer<ChatVoiceBubble> self(this);
    if (m_item) {
        co_await ChatPlayback::shared()->toggle(*m_item);
        if (self && !m_wave)
            co_await loadWave();
        co_return;
    }
    if (!m_local) {
        m_downloading = true;
        Q_EMIT stateChanged();
        const auto file = co_await ChatAttachFiles::standard().fetch(*m_attach, m_cloud);
        if (!self)
            co_return;
        m_downloading = false;
        Q_EMIT stateChanged();
        if (file)
            setLocal(*file);
        if (!m_local)
            co_return;
    }
    PlaybackItem item;
    item.id = m_attach->key;
    item.duration = m_attach->duration;
    item.local = m_local;
    co_await ChatPlayback::shared()->toggle(item);
}

void ChatVoiceBubble::toggle()
{
    play();
}

} // namespace dunmar::chatmedia
