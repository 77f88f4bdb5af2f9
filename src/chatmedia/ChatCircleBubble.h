#pragma once

#include "chatmedia/ChatPlayback.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QVideoFrame>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <atomic>
#include <memory>
#include <optional>

namespace dunmar {
class DunmarCloud;
}

namespace dunmar::chatmedia {

// What a circle bubble decides: its file (fetched when shown), its poster,
// its size and time, and play or pause through the one player.
class ChatCircleBubble : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant attachment READ attachment WRITE setAttachment NOTIFY attachmentChanged)
    Q_PROPERTY(QVariant playbackItem READ playbackItem WRITE setPlaybackItem NOTIFY attachmentChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY attachmentChanged)
    // A local file of the user's own circle on its way (the pending row).
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY attachmentChanged)
    Q_PROPERTY(bool current READ current NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY stateChanged)
    // The poster gives way to the video once it shows moving frames.
    Q_PROPERTY(bool showVideo READ showVideo NOTIFY stateChanged)
    Q_PROPERTY(bool hasPoster READ hasPoster NOTIFY posterChanged)
    Q_PROPERTY(double side READ side NOTIFY stateChanged)
    Q_PROPERTY(double duration READ duration NOTIFY attachmentChanged)
public:
    explicit ChatCircleBubble(QObject *parent = nullptr);
    ~ChatCircleBubble() override;

    QVariant attachment() const;
    void setAttachment(const QVariant &value);
    QVariant playbackItem() const;
    void setPlaybackItem(const QVariant &value);
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    QString file() const { return m_file; }
    void setFile(const QString &file);

    // This circle as a queue entry: the room's, else one of its own.
    PlaybackItem item() const;
    bool current() const;
    bool playing() const;
    bool loading() const;
    bool canPlay() const;
    bool showVideo() const;
    bool hasPoster() const { return m_poster.has_value(); }
    const std::optional<QImage> &poster() const { return m_poster; }
    // 270 while current, else 200.
    double side() const { return current() ? 270 : 200; }
    double duration() const;

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE double progress() const;
    Q_INVOKABLE QString timeText() const;

Q_SIGNALS:
    void attachmentChanged();
    void stateChanged();
    void posterChanged();

private:
    QCoro::Task<> loadOnAppear();
    QCoro::Task<> loadPoster();
    QCoro::Task<> play();
    std::optional<QString> localFile() const;

    std::optional<cloud::Attach> m_attach;
    std::optional<PlaybackItem> m_item;
    QPointer<DunmarCloud> m_cloud;
    QString m_file;
    std::optional<QString> m_local;
    std::optional<QImage> m_poster;
    bool m_posterLoading = false;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

// The circle itself: the poster, or while the circle plays the player's
// frames, drawn round (scaled to fill), so it shows under every renderer.
class ChatCircleFrame : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::chatmedia::ChatCircleBubble *bubble READ bubble WRITE setBubble NOTIFY bubbleChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
public:
    explicit ChatCircleFrame(QQuickItem *parent = nullptr);

    ChatCircleBubble *bubble() const { return m_bubble; }
    void setBubble(ChatCircleBubble *bubble);
    bool hasPicture() const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void bubbleChanged();
    void pictureChanged();

private:
    void follow();
    void takeFrame(const QVideoFrame &frame);

    QPointer<ChatCircleBubble> m_bubble;
    QImage m_frame;
    QMetaObject::Connection m_sink;
};

} // namespace dunmar::chatmedia
