#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace dunmar::chatmedia {

// Draws `picture` scaled to fill `area` (cropped to its centre), enlarged
// by `zoom` about the centre, and clipped to the ellipse inside `area` when
// `round`.
void paintFilledPicture(QPainter *painter, const QImage &picture, const QRectF &area, bool round, double zoom = 1);

// The frames that reach its video sink (a camera's preview, a player's
// output) painted to fill the item, round when asked, so they show under
// every renderer, the software one included. Frames are converted and
// scaled on a worker, one at a time: a frame that arrives meanwhile waits,
// and a newer one takes its place.
class CirclePicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
    Q_PROPERTY(bool round READ round WRITE setRound NOTIFY lookChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY lookChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
public:
    explicit CirclePicture(QQuickItem *parent = nullptr);

    QVideoSink *videoSink() { return &m_sink; }
    bool round() const { return m_round; }
    void setRound(bool round);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool hasFrame() const { return m_hasFrame; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();
    void hasFrameChanged();

private:
    void takeFrame(const QVideoFrame &frame);
    void convertNext();

    QVideoSink m_sink;
    QVideoFrame m_waiting; // the newest frame not yet converted
    bool m_converting = false;
    int m_generation = 0;  // a conversion started under an earlier one is dropped
    QImage m_image;        // the last frame, converted and scaled to fill
    bool m_hasFrame = false;
    bool m_round = false;
    double m_zoom = 1;
};

} // namespace dunmar::chatmedia
