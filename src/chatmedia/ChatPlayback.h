#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {
class DunmarCloud;
}

namespace dunmar::chatmedia {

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

// The one player of voice messages in the messenger (`shared()`): plays one
// item, goes on with the next voice message of the same sender, at 1×, 1.5×
// or 2× (kept under "chatPlaybackRate"). Main thread only.
class ChatPlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString currentID READ currentID NOTIFY currentChanged)
    Q_PROPERTY(QString loadingID READ loadingID NOTIFY loadingChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
public:
    static ChatPlayback *shared();
    static ChatPlayback *create(class QQmlEngine *, class QJSEngine *) { return shared(); }

    // Whether a call holds the sound; false until the calls engine sets it.
    static std::function<bool()> &callLive();

    bool playing() const { return m_playing; }
    const std::optional<PlaybackItem> &current() const { return m_current; }
    QString currentID() const { return m_current ? m_current->id : QString(); }
    QString loadingID() const { return m_loadingID.value_or(QString()); }
    double rate() const { return m_rate; }
    bool hasCurrent() const { return m_current.has_value(); }

    void setPlaylist(const QList<PlaybackItem> &items);
    QCoro::Task<> toggle(PlaybackItem item);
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

private:
    ChatPlayback();
    bool m_playing = false;
    std::optional<PlaybackItem> m_current;
    std::optional<QString> m_loadingID;
    double m_rate = 1.0;
    QList<PlaybackItem> m_playlist;
};

} // namespace dunmar::chatmedia
