#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace dunmar::chatmedia {

// A media player on the program's chosen back end (FFmpeg unless the user
// chose another through QT_MEDIA_BACKEND).
QMediaPlayer *makeMediaPlayer(QObject *parent);

// The program's own player of a sound or film attachment: the film's
// current frame painted to fit the item (a sound draws nothing), played,
// paused and moved by the preview's controls. Nothing leaves the program.
class ChatMediaPlayer : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)   // seconds
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)   // seconds
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
public:
    explicit ChatMediaPlayer(QQuickItem *parent = nullptr);
    ~ChatMediaPlayer() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool playing() const;
    double position() const;
    double duration() const;
    bool failed() const { return m_failed; }
    bool hasPicture() const { return !m_frame.isNull(); }

    Q_INVOKABLE void toggle();
    // To a fraction (0–1) of the duration.
    Q_INVOKABLE void seek(double fraction);
    // Ten seconds on or back.
    Q_INVOKABLE void skip(double seconds);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void playingChanged();
    void positionChanged();
    void durationChanged();
    void failedChanged();
    void pictureChanged();

private:
    void takeFrame(const QVideoFrame &frame);

    QUrl m_source;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_frame;
    bool m_failed = false;
};

} // namespace dunmar::chatmedia
