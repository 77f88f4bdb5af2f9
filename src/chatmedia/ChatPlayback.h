#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <functional>
#include <optional>

class QAudioOutput;
class QJSEngine;
class QMediaPlayer;
class QQmlEngine;
class QVideoSink;

namespace dunmar {
class DunmarCloud;
class Navigation;
}

namespace dunmar::chatmedia {

class VoiceOutput;

// One voice message or circle to play. Items are equal by id (the file key).
struct PlaybackItem {
    QString id;
    QString message;
    QString room;
    QString sender;
    QString name;
    bool video = false;
    double duration = 0;
    std::optional<cloud::Attach> attach;
    std::optional<QString> local;
    bool operator==(const PlaybackItem &other) const { return id == other.id; }
};

// A queue entry handed through QML as an opaque value; none from anything else.
std::optional<PlaybackItem> playbackItemFrom(const QVariant &value);

// The speed's label: "1,5×" for exactly 1.5, else the whole number and "×".
QString playbackRateText(double rate);
// The speed a stored "chatPlaybackRate" gives: 1, 1.5 or 2 as stored, else 1.
double playbackRateFrom(std::optional<double> stored);

// The one player of voice messages and circles in the messenger
// (`shared()`): plays one item, goes on with the next voice message of the
// same sender (a circle plays alone), at 1×, 1.5× or 2× (kept under
// "chatPlaybackRate"). Main thread only.
class ChatPlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString currentID READ currentID NOTIFY currentChanged)
    Q_PROPERTY(QString loadingID READ loadingID NOTIFY loadingChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY rateChanged)
    // The current item's room, message and sender's name; empty when idle.
    Q_PROPERTY(QString currentRoom READ currentRoom NOTIFY currentChanged)
    Q_PROPERTY(QString currentMessage READ currentMessage NOTIFY currentChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
    // The current item is a circle; its video has shown moving frames.
    Q_PROPERTY(bool currentVideo READ currentVideo NOTIFY currentChanged)
    Q_PROPERTY(bool videoShowing READ videoShowing NOTIFY videoShowingChanged)
public:
    static ChatPlayback *shared();
    // The one instance for every engine; no engine takes it over.
    static ChatPlayback *create(QQmlEngine *, QJSEngine *);

    // Whether a call holds the sound; false until the calls engine sets it.
    static std::function<bool()> &callLive();

    bool playing() const { return m_playing; }
    const std::optional<PlaybackItem> &current() const { return m_current; }
    QString currentID() const { return m_current ? m_current->id : QString(); }
    QString loadingID() const { return m_loadingID.value_or(QString()); }
    double rate() const { return m_rate; }
    bool hasCurrent() const { return m_current.has_value(); }

    QString rateText() const { return playbackRateText(m_rate); }
    QString currentRoom() const { return m_current ? m_current->room : QString(); }
    QString currentMessage() const { return m_current ? m_current->message : QString(); }
    QString currentName() const { return m_current ? m_current->name : QString(); }
    const QList<PlaybackItem> &playlist() const { return m_playlist; }
    bool currentVideo() const { return m_current && m_current->video; }
    bool videoShowing() const { return m_videoShowing; }
    // The frames of the circle that plays; made with the first circle.
    QVideoSink *videoSink();

    // The room screen's client (files) and navigation (the failure notice).
    void setServices(DunmarCloud *cloud, Navigation *nav);
    void setPlaylist(const QList<PlaybackItem> &items);
    QCoro::Task<> toggle(PlaybackItem item);
    // Starts the item from a local file, replacing whatever plays.
    void play(const PlaybackItem &item, const QString &file);
    // The current item has ended: on to the next of the same sender, or stop.
    void playNext();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void stop(bool keepSession = false);
    Q_INVOKABLE void cycleRate();
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE double progress(const QString &id) const;
    Q_INVOKABLE double currentTime() const;
    Q_INVOKABLE double duration() const;
    std::optional<PlaybackItem> nextItem(const PlaybackItem &item) const;

    // "dunmar.chat.playbackStop": anything else that starts to sound asks the
    // queue to stop; from is empty for others, "chatPlayback" for its own.
    void postPlaybackStop(const QString &from = {});

Q_SIGNALS:
    void playingChanged();
    void currentChanged();
    void loadingChanged();
    void rateChanged();
    void playbackStop(const QString &from);
    // The played position moved (about every 50 ms while playing).
    void positionChanged();
    void videoShowingChanged();

private:
    ChatPlayback();
    void loaded();
    void begun();
    void failed();
    void setCurrent(std::optional<PlaybackItem> item);
    void setLoading(std::optional<QString> id);
    void setPlaying(bool playing);
    // A circle: one video player for all of them, alone in the queue.
    void makeVideo();
    void playVideo(const PlaybackItem &item, const QString &file);
    void setVideoShowing(bool showing);

    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    VoiceOutput *m_output = nullptr;
    std::optional<PlaybackItem> m_preparing; // opened, not yet heard
    QString m_preparingFile;
    bool m_playing = false;
    std::optional<PlaybackItem> m_current;
    std::optional<QString> m_loadingID;
    double m_rate = 1.0;
    QList<PlaybackItem> m_playlist;
    QMediaPlayer *m_video = nullptr;
    QAudioOutput *m_videoSound = nullptr;
    QVideoSink *m_videoSink = nullptr;
    bool m_videoShowing = false;
};

} // namespace dunmar::chatmedia

Q_DECLARE_METATYPE(dunmar::chatmedia::PlaybackItem)
