#include "calls/views/SoftwareVideoView.h"

#include <QPainter>
#include <QQuickWindow>
#include <QVideoFrame>

#include <algorithm>

namespace dunmar::calls {

namespace {

uchar clampByte(int v)
{
    return uchar(std::clamp(v, 0, 255));
}

// A studio-range BT.601 YUV 4:2:0 frame, as the calls' frames are, to RGB;
// every `step`-th pixel of every `step`-th row, for a picture shown smaller.
QImage pictureOfYuv420(const QVideoFrame &frame, int step)
{
    const int w = frame.width() / step, h = frame.height() / step;
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const uchar *py = frame.bits(0), *pu = frame.bits(1), *pv = frame.bits(2);
    const int sy = frame.bytesPerLine(0), su = frame.bytesPerLine(1), sv = frame.bytesPerLine(2);
    for (int y = 0; y < h; ++y) {
        const int fy = y * step;
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *ry = py + ptrdiff_t(fy) * sy, *ru = pu + ptrdiff_t(fy / 2) * su, *rv = pv + ptrdiff_t(fy / 2) * sv;
        for (int x = 0; x < w; ++x) {
            const int fx = x * step;
            const int c = 298 * (ry[fx] - 16), d = ru[fx / 2] - 128, e = rv[fx / 2] - 128;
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

QImage SoftwareVideoView::pictureOf(const QVideoFrame &source, QSize shown)
{
    QVideoFrame frame(source);
    if (!frame.isValid())
        return {};
    QImage picture;
    if (frame.pixelFormat() == QVideoFrameFormat::Format_YUV420P && frame.map(QVideoFrame::ReadOnly)) {
        // Never finer than it shows: a small tile reads a part of the pixels.
        int step = 1;
        if (shown.width() > 0 && shown.height() > 0)
            step = std::max(1, std::min(frame.width() / shown.width(), frame.height() / shown.height()));
        picture = pictureOfYuv420(frame, step);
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
    // Only while on screen: a hidden view has nothing to paint. The picture is
    // made when painted, so frames that come faster than the paints cost nothing.
    if (!isVisible() && frame.isValid())
        return;
    m_frame = frame;
    m_fresh = true;
    update();
}

void SoftwareVideoView::paint(QPainter *painter)
{
    if (m_fresh) {
        m_fresh = false;
        const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
        m_picture = pictureOf(m_frame, (size() * dpr).toSize());
        m_frame = QVideoFrame();
    }
    if (m_picture.isNull())
        return;
    const QRectF box = boundingRect();
    painter->setClipRect(box);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(placed(m_picture.size(), box, m_crop), m_picture);
}

} // namespace dunmar::calls
