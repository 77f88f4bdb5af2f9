#include "chatmedia/CirclePicture.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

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
    if (!frame.isValid()) {
        // The source stopped: the picture goes, and what is on its way with it.
        ++m_generation;
        m_waiting = QVideoFrame();
        m_image = QImage();
        update();
        if (std::exchange(m_hasFrame, false))
            Q_EMIT hasFrameChanged();
        return;
    }
    m_waiting = frame;
    if (!m_converting)
        convertNext();
}

void CirclePicture::convertNext()
{
    if (!m_waiting.isValid())
        return;
    m_converting = true;
    const QVideoFrame frame = std::exchange(m_waiting, QVideoFrame());
    const QSize fill = (QSizeF(width(), height()) * (window() ? window()->effectiveDevicePixelRatio() : 1.0)).toSize();
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation = m_generation] {
        watcher->deleteLater();
        m_converting = false;
        if (generation != m_generation) {
            convertNext();
            return;
        }
        m_image = watcher->result();
        update();
        if (!m_hasFrame && !m_image.isNull()) {
            m_hasFrame = true;
            Q_EMIT hasFrameChanged();
        }
        convertNext();
    });
    watcher->setFuture(QtConcurrent::run([frame, fill] {
        QImage image = frame.toImage();
        if (image.isNull() || fill.isEmpty())
            return image;
        return image.scaled(fill, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }));
}

void CirclePicture::paint(QPainter *painter)
{
    paintFilledPicture(painter, m_image, QRectF(0, 0, width(), height()), m_round, m_zoom);
}

} // namespace dunmar::chatmedia
