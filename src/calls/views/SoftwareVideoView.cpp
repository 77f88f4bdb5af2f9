#include "calls/views/SoftwareVideoView.h"

#include <QPainter>
#include <QVideoFrame>

#include <algorithm>

namespace dunmar::calls {

namespace {

uchar clampByte(int v)
{
    return uchar(std::clamp(v, 0, 255));
}

// A studio-range BT.601 YUV 4:2:0 frame, as the calls' frames are, to RGB.
QImage pictureOfYuv420(const QVideoFrame &frame)
{
    const int w = frame.width(), h = frame.height();
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const uchar *py = frame.bits(0), *pu = frame.bits(1), *pv = frame.bits(2);
    const int sy = frame.bytesPerLine(0), su = frame.bytesPerLine(1), sv = frame.bytesPerLine(2);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *ry = py + ptrdiff_t(y) * sy, *ru = pu + ptrdiff_t(y / 2) * su, *rv = pv + ptrdiff_t(y / 2) * sv;
        for (int x = 0; x < w; ++x) {
            const int c = 298 * (ry[x] - 16), d = ru[x / 2] - 128, e = rv[x / 2] - 128;
            line[x] = qRgb(clampByte((c + 409 * e + 128) >> 8), clampByte((c - 100 * d - 208 * e + 128) >> 8),
                           clampByte((c + 516 * d + 128) >> 8));
        }
    }
    return out;
}

} // namespace

SoftwareVideoView::SoftwareVideoView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void SoftwareVideoView::setSink(QVideoSink *sink)
{
    if (sink == m_sink)
        return;
    disconnect(m_link);
    m_sink = sink;
    if (sink)
        m_link = connect(sink, &QVideoSink::videoFrameChanged, this, &SoftwareVideoView::take);
    take(sink ? sink->videoFrame() : QVideoFrame());
    Q_EMIT sinkChanged();
}

void SoftwareVideoView::setCrop(bool crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    update();
    Q_EMIT cropChanged();
}

QImage SoftwareVideoView::pictureOf(const QVideoFrame &source)
{
    QVideoFrame frame(source);
    if (!frame.isValid())
        return {};
    QImage picture;
    if (frame.pixelFormat() == QVideoFrameFormat::Format_YUV420P && frame.map(QVideoFrame::ReadOnly)) {
        picture = pictureOfYuv420(frame);
        frame.unmap();
    } else {
        picture = frame.toImage();
    }
    if (frame.surfaceFormat().isMirrored())
        picture = picture.mirrored(true, false);
    return picture;
}

QRectF SoftwareVideoView::placed(QSizeF picture, const QRectF &box, bool crop)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const QSizeF size = picture.scaled(box.size(), crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void SoftwareVideoView::take(const QVideoFrame &frame)
{
    // Only while on screen: a hidden view has nothing to paint.
    if (!isVisible() && frame.isValid())
        return;
    m_picture = pictureOf(frame);
    update();
}

void SoftwareVideoView::paint(QPainter *painter)
{
    if (m_picture.isNull())
        return;
    const QRectF box = boundingRect();
    painter->setClipRect(box);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(placed(m_picture.size(), box, m_crop), m_picture);
}

} // namespace dunmar::calls
