#include "calls/CallVideoFrame.h"

#include <QImage>
#include <QMetaObject>

#include <cstring>

namespace dunmar::calls {

namespace {

void copyVideoPlane(uchar *dst, int dstStride, const uchar *src, int srcStride, int width, int height)
{
    for (int row = 0; row < height; ++row)
        std::memcpy(dst + ptrdiff_t(row) * dstStride, src + ptrdiff_t(row) * srcStride, size_t(width));
}

// Y, U and V of an RGB pixel (studio range, BT.601).
void rgbToStudioYuv(int r, int g, int b, uchar &y, uchar &u, uchar &v)
{
    y = uchar(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    u = uchar(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    v = uchar(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

} // namespace

QVideoFrame toVideoFrame(const RtcVideoFrame &frame, bool mirrored)
{
    const int w = frame.width, h = frame.height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    if (w <= 0 || h <= 0 || frame.i420.size() < qsizetype(w) * h + 2 * qsizetype(cw) * ch)
        return {};
    QVideoFrameFormat format(QSize(w, h), QVideoFrameFormat::Format_YUV420P);
    format.setMirrored(mirrored);
    QVideoFrame out(format);
    if (!out.map(QVideoFrame::WriteOnly))
        return {};
    const auto *y = reinterpret_cast<const uchar *>(frame.i420.constData());
    copyVideoPlane(out.bits(0), out.bytesPerLine(0), y, w, w, h);
    copyVideoPlane(out.bits(1), out.bytesPerLine(1), y + ptrdiff_t(w) * h, cw, cw, ch);
    copyVideoPlane(out.bits(2), out.bytesPerLine(2), y + ptrdiff_t(w) * h + ptrdiff_t(cw) * ch, cw, cw, ch);
    out.unmap();
    out.setStartTime(frame.timestampUs);
    return out;
}

std::optional<RtcVideoFrame> toRtcFrame(const QVideoFrame &source, qint64 timestampUs)
{
    QVideoFrame frame(source);
    const int w = frame.width() & ~1, h = frame.height() & ~1; // even sides keep the planes whole
    if (w <= 0 || h <= 0 || !frame.map(QVideoFrame::ReadOnly))
        return std::nullopt;
    const int cw = w / 2, ch = h / 2;
    RtcVideoFrame out{w, h, timestampUs, QByteArray(qsizetype(w) * h + 2 * qsizetype(cw) * ch, Qt::Uninitialized)};
    auto *y = reinterpret_cast<uchar *>(out.i420.data());
    uchar *u = y + ptrdiff_t(w) * h;
    uchar *v = u + ptrdiff_t(cw) * ch;
    using F = QVideoFrameFormat;
    const F::PixelFormat pixels = frame.pixelFormat();
    bool done = true;
    switch (pixels) {
    case F::Format_YUV420P:
    case F::Format_YV12: {
        const bool swapped = pixels == F::Format_YV12;
        copyVideoPlane(y, w, frame.bits(0), frame.bytesPerLine(0), w, h);
        copyVideoPlane(swapped ? v : u, cw, frame.bits(1), frame.bytesPerLine(1), cw, ch);
        copyVideoPlane(swapped ? u : v, cw, frame.bits(2), frame.bytesPerLine(2), cw, ch);
        break;
    }
    case F::Format_NV12:
    case F::Format_NV21: {
        const bool swapped = pixels == F::Format_NV21;
        copyVideoPlane(y, w, frame.bits(0), frame.bytesPerLine(0), w, h);
        const uchar *uv = frame.bits(1);
        const int stride = frame.bytesPerLine(1);
        for (int row = 0; row < ch; ++row) {
            const uchar *line = uv + ptrdiff_t(row) * stride;
            uchar *ur = u + ptrdiff_t(row) * cw, *vr = v + ptrdiff_t(row) * cw;
            for (int x = 0; x < cw; ++x) {
                ur[x] = line[2 * x + (swapped ? 1 : 0)];
                vr[x] = line[2 * x + (swapped ? 0 : 1)];
            }
        }
        break;
    }
    case F::Format_YUYV:
    case F::Format_UYVY: {
        // Packed 4:2:2: the chroma of the even rows stands for each pair of rows.
        const bool yFirst = pixels == F::Format_YUYV;
        const uchar *bits = frame.bits(0);
        const int stride = frame.bytesPerLine(0);
        for (int row = 0; row < h; ++row) {
            const uchar *line = bits + ptrdiff_t(row) * stride;
            uchar *yr = y + ptrdiff_t(row) * w;
            for (int x = 0; x < cw; ++x) {
                const uchar *p = line + 4 * x;
                yr[2 * x] = yFirst ? p[0] : p[1];
                yr[2 * x + 1] = yFirst ? p[2] : p[3];
                if (row % 2 == 0) {
                    u[ptrdiff_t(row / 2) * cw + x] = yFirst ? p[1] : p[0];
                    v[ptrdiff_t(row / 2) * cw + x] = yFirst ? p[3] : p[2];
                }
            }
        }
        break;
    }
    default:
        done = false;
        break;
    }
    frame.unmap();
    if (done)
        return out;
    const QImage image = source.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() < w || image.height() < h)
        return std::nullopt;
    for (int row = 0; row < h; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int x = 0; x < w; ++x) {
            uchar cu, cv;
            rgbToStudioYuv(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), y[ptrdiff_t(row) * w + x], cu, cv);
            if (row % 2 == 0 && x % 2 == 0) {
                u[ptrdiff_t(row / 2) * cw + x / 2] = cu;
                v[ptrdiff_t(row / 2) * cw + x / 2] = cv;
            }
        }
    }
    return out;
}

VideoFrameRelay::~VideoFrameRelay()
{
    *m_alive = false;
}

void VideoFrameRelay::setSink(QVideoSink *sink)
{
    QVideoFrame last;
    {
        QMutexLocker lock(&m_lock);
        m_sink = sink;
        m_queued = false; // a frame queued to a sink that went is dropped with it
        last = m_last;
    }
    // Outside the lock: the sink's own handlers (its picture's new size) may
    // hand this relay another sink at once.
    if (sink && last.isValid())
        sink->setVideoFrame(last);
}

QVideoSink *VideoFrameRelay::sink() const
{
    QMutexLocker lock(&m_lock);
    return m_sink;
}

void VideoFrameRelay::show(const QVideoFrame &frame)
{
    QMutexLocker lock(&m_lock);
    m_last = frame;
    if (!m_sink || m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        m_sink.data(),
        [this, alive = m_alive] {
            if (*alive)
                deliverPending();
        },
        Qt::QueuedConnection);
}

void VideoFrameRelay::deliverPending()
{
    QPointer<QVideoSink> sink;
    QVideoFrame last;
    {
        QMutexLocker lock(&m_lock);
        m_queued = false;
        sink = m_sink;
        last = m_last;
    }
    if (sink && last.isValid())
        sink->setVideoFrame(last);
}

} // namespace dunmar::calls
