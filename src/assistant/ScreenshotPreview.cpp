#include "assistant/ScreenshotPreview.h"

#include "assistant/ScreenshotTasks.h"

#include <QPainter>
#include <QPainterPath>

namespace dunmar {

ScreenshotPreview::ScreenshotPreview(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ScreenshotPreview::setFlow(ScreenshotTasks *flow)
{
    if (m_flow == flow)
        return;
    disconnect(m_watch);
    m_flow = flow;
    if (flow)
        m_watch = connect(flow, &ScreenshotTasks::changed, this, &ScreenshotPreview::refresh);
    m_serial = -1;
    refresh();
    Q_EMIT flowChanged();
}

void ScreenshotPreview::refresh()
{
    if (m_flow && m_flow->previewSerial() == m_serial)
        return;
    m_serial = m_flow ? m_flow->previewSerial() : -1;
    const QImage &picture = m_flow ? m_flow->preview() : QImage();
    // A picture of many megapixels is cut down once, to what a wide window can show.
    m_scaled = picture.isNull() ? QImage() : picture.scaled(QSize(1600, int(m_maxHeight) * 3), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setImplicitHeight(m_scaled.isNull() ? 0 : std::min(m_maxHeight, width() * m_scaled.height() / std::max(1, m_scaled.width())));
    Q_EMIT pictureChanged();
    update();
}

void ScreenshotPreview::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (!m_scaled.isNull() && newGeometry.width() != oldGeometry.width())
        setImplicitHeight(std::min(m_maxHeight, newGeometry.width() * m_scaled.height() / std::max(1, m_scaled.width())));
}

void ScreenshotPreview::paint(QPainter *painter)
{
    if (m_scaled.isNull())
        return;
    const QSizeF fitted = QSizeF(m_scaled.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainterPath corners;
    corners.addRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(corners);
    painter->drawImage(target, m_scaled);
    painter->setClipping(false);
    painter->setPen(QPen(QColor(255, 255, 255, 40), 1));
    painter->drawPath(corners);
}

} // namespace dunmar
