#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace dunmar::calls {

// The frames of a video sink painted as a picture, for the software scene
// graph, where a VideoOutput draws nothing. It lies over its VideoOutput,
// takes that output's sink and fill mode, and paints only when a frame
// arrives.
//   SoftwareVideoView { anchors.fill: parent; sink: output.videoSink; crop: true }
class SoftwareVideoView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *sink READ sink WRITE setSink NOTIFY sinkChanged)
    // Filled and cropped (true) or fitted whole (false).
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
public:
    explicit SoftwareVideoView(QQuickItem *parent = nullptr);

    QVideoSink *sink() const { return m_sink; }
    void setSink(QVideoSink *sink);
    bool crop() const { return m_crop; }
    void setCrop(bool crop);

    // The picture of a frame, mirrored as its format says, read no finer
    // than a picture of `shown` pixels needs; null for a frame that cannot be read.
    static QImage pictureOf(const QVideoFrame &frame, QSize shown = {});
    // Where a picture of `picture` lands in `box`: fitted whole or filling it.
    static QRectF placed(QSizeF picture, const QRectF &box, bool crop);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sinkChanged();
    void cropChanged();

private:
    void take(const QVideoFrame &frame);

    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_link;
    QVideoFrame m_frame; // the last frame, until painted
    bool m_fresh = false;
    QImage m_picture;
    bool m_crop = true;
};

} // namespace dunmar::calls
