#include "chatmedia/CirclePicture.h"

#include <QPainter>
#include <QPainterPath>

namespace dunmar::chatmedia {

void paintFilledPicture(QPainter *painter, const QImage &picture, const QRectF &area, bool round, double zoom)
{
    if (picture.isNull() || area.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (round) {
        QPainterPath ellipse;
        ellipse.addEllipse(area);
        painter->setClipPath(ellipse);
    } else {
        painter->setClipRect(area);
    }
    const QSizeF filled = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding) * zoom;
    painter->drawImage(QRectF(area.center().x() - filled.width() / 2, area.center().y() - filled.height() / 2,
                              filled.width(), filled.height()),
                       picture);
    painter->restore();
}

CirclePicture::CirclePicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, &CirclePicture::takeFrame);
}

void CirclePicture::setRound(bool round)
{
    if (round == m_round)
        return;
    m_round = round;
    update();
    Q_EMIT lookChanged();
}

void CirclePicture::setZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    update();
    Q_EMIT lookChanged();
}

void CirclePicture::takeFrame(const QVideoFrame &frame)
{
    const bool had = hasFrame();
    m_frame = frame;
    m_image = QImage();
    update();
    if (had != hasFrame())
        Q_EMIT hasFrameChanged();
}

void CirclePicture::paint(QPainter *painter)
{
    if (!m_frame.isValid())
        return;
    if (m_image.isNull())
        m_image = m_frame.toImage();
    paintFilledPicture(painter, m_image, QRectF(0, 0, width(), height()), m_round, m_zoom);
}

} // namespace dunmar::chatmedia
