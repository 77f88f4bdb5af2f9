#pragma once

#include "chatmedia/ChatPlayback.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <atomic>
#include <memory>
#include <optional>

namespace dunmar {
class DunmarCloud;
}

namespace dunmar::chatmedia {

// The duration a voice bubble shows: the file's own once it is local, else
// the one in the attachment record, held to 0…3600 s (a peer writes it).
double shownVoiceDuration(double announced, std::optional<double> fileSeconds);

// What a voice bubble decides: its 32 bars (placeholder ones until the file
// is local), its time, and the play button's state through the one player.
class ChatVoiceBubble : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant attachment READ attachment WRITE setAttachment NOTIFY attachmentChanged)
    Q_PROPERTY(QVariant playbackItem READ playbackItem WRITE setPlaybackItem NOTIFY attachmentChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY attachmentChanged)
    Q_PROPERTY(QList<qreal> bars READ bars NOTIFY barsChanged)
    Q_PROPERTY(bool current READ current NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY durationChanged)
public:
    explicit ChatVoiceBubble(QObject *parent = nullptr);
    ~ChatVoiceBubble() override;

    QVariant attachment() const;
    void setAttachment(const QVariant &value);
    QVariant playbackItem() const;
    void setPlaybackItem(const QVariant &value);
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);

    QList<qreal> bars() const;
    QString id() const;
    bool current() const;
    bool playing() const;
    bool loading() const;
    double duration() const { return shownVoiceDuration(m_attach ? m_attach->duration : 0, m_fileSeconds); }
    // min(duration × 2.2 + 120, 200) points.
    double columnWidth() const;

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE double progress() const;
    Q_INVOKABLE QString timeText() const;
    Q_INVOKABLE void seek(double fraction);

Q_SIGNALS:
    void attachmentChanged();
    void barsChanged();
    void stateChanged();
    void durationChanged();

private:
    QCoro::Task<> loadWave();
    QCoro::Task<> loadOnAppear();
    QCoro::Task<> play();
    void setLocal(const QString &path);

    std::optional<cloud::Attach> m_attach;
    std::optional<PlaybackItem> m_item;
    QPointer<DunmarCloud> m_cloud;
    std::optional<QString> m_local;
    std::optional<QList<float>> m_wave;
    std::optional<double> m_fileSeconds;
    bool m_downloading = false;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace dunmar::chatmedia
