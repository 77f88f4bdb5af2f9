#include "chatmedia/VideoCover.h"

#include "messenger/ChatAttachmentFiles.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QTransform>
#include <QtConcurrent>
#include <qcorofuture.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace dunmar::chatmedia {

namespace {

constexpr qint64 cacheBytes = 24 * 1024 * 1024;
// Frames decoded on from a key frame before a moment counts as unreachable.
constexpr int mostForwardFrames = 2000;

QCache<QString, QImage> &covers()
{
    static QCache<QString, QImage> cache(cacheBytes);
    return cache;
}

struct FormatClose {
    void operator()(AVFormatContext *f) const { avformat_close_input(&f); }
};
struct CodecFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A video file opened for its frames; nothing for another protocol, a
// container that names further files, or frames too large.
class VideoFrames
{
public:
    bool open(const QString &path)
    {
        AVFormatContext *raw = nullptr;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
        const int rc = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0)
            return false;
        m_format.reset(raw);
        if (avformat_find_stream_info(raw, nullptr) < 0)
            return false;
        const AVCodec *decoder = nullptr;
        m_index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (m_index < 0 || !decoder)
            return false;
        m_stream = raw->streams[m_index];
        const AVCodecParameters *par = m_stream->codecpar;
        if (par->width <= 0 || par->height <= 0 || par->width > coverLargestFrame || par->height > coverLargestFrame)
            return false;
        m_codec.reset(avcodec_alloc_context3(decoder));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), par) < 0)
            return false;
        m_codec->thread_count = 2;
        if (avcodec_open2(m_codec.get(), decoder, nullptr) < 0)
            return false;
        for (int i = 0; i < int(raw->nb_streams); ++i)
            if (i != m_index)
                raw->streams[i]->discard = AVDISCARD_ALL;
        return true;
    }

    // The file's own length in seconds, or 0 when it does not tell.
    double duration() const
    {
        if (m_format->duration > 0)
            return double(m_format->duration) / AV_TIME_BASE;
        if (m_stream->duration > 0)
            return double(m_stream->duration) * av_q2d(m_stream->time_base);
        return 0;
    }

    // Degrees to turn a decoded frame so that it shows upright.
    double rotation() const
    {
        size_t size = 0;
        const uint8_t *matrix = av_stream_get_side_data(m_stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (!matrix || size < 9 * sizeof(int32_t))
            return 0;
        const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
        return std::isfinite(angle) ? -angle : 0;
    }

    bool tooLarge() const { return m_tooLarge; }

    // The frame shown at t seconds (exact), or the first frame from the key
    // frame before t (not exact).
    FramePtr frameAt(double t, bool exact)
    {
        const double base = av_q2d(m_stream->time_base);
        const qint64 start = m_stream->start_time == AV_NOPTS_VALUE ? 0 : m_stream->start_time;
        const qint64 target = start + qint64(std::floor(t / base));
        if (av_seek_frame(m_format.get(), m_index, target, AVSEEK_FLAG_BACKWARD) < 0)
            return nullptr;
        avcodec_flush_buffers(m_codec.get());
        std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
        FramePtr before;
        FramePtr frame(av_frame_alloc());
        int decoded = 0;
        bool ended = false;
        while (!ended) {
            int rc = av_read_frame(m_format.get(), packet.get());
            if (rc < 0) {
                ended = true;
                avcodec_send_packet(m_codec.get(), nullptr);
            } else {
                const bool ours = packet->stream_index == m_index;
                if (ours)
                    rc = avcodec_send_packet(m_codec.get(), packet.get());
                av_packet_unref(packet.get());
                if (!ours || (rc < 0 && rc != AVERROR(EAGAIN)))
                    continue;
            }
            while (avcodec_receive_frame(m_codec.get(), frame.get()) == 0) {
                if (frame->width > coverLargestFrame || frame->height > coverLargestFrame) {
                    m_tooLarge = true;
                    return nullptr;
                }
                if (!exact)
                    return frame;
                const qint64 pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? frame->pts
                                                                                  : frame->best_effort_timestamp;
                const double at = pts == AV_NOPTS_VALUE ? 0 : double(pts - start) * base;
                if (at > t + 1e-6)
                    return before ? std::move(before) : std::move(frame);
                before = std::move(frame);
                frame.reset(av_frame_alloc());
                if (++decoded > mostForwardFrames)
                    return nullptr;
            }
        }
        return before;
    }

private:
    std::unique_ptr<AVFormatContext, FormatClose> m_format;
    std::unique_ptr<AVCodecContext, CodecFree> m_codec;
    AVStream *m_stream = nullptr;
    int m_index = -1;
    bool m_tooLarge = false;
};

// A decoded frame as an image of at most coverSide on a side, turned upright.
std::optional<QImage> toImage(const AVFrame *frame, double rotation)
{
    const QSize full(frame->width, frame->height);
    if (full.isEmpty())
        return std::nullopt;
    QSize size = full;
    if (size.width() > coverSide || size.height() > coverSide)
        size = full.scaled(coverSide, coverSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                     size.height(), AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr);
    if (!sws)
        return std::nullopt;
    QImage image(size, QImage::Format_RGB32);
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    if (rows <= 0)
        return std::nullopt;
    const int quarter = int(std::lround(rotation / 90.0)) % 4;
    if (quarter != 0)
        image = image.transformed(QTransform().rotate(quarter * 90.0));
    return image;
}

} // namespace

double imageBrightness(const QImage &image)
{
    if (image.isNull())
        return 1;
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::black);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, 16, 16), image);
    }
    double sum = 0;
    for (int y = 0; y < 16; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < 16; ++x)
            sum += 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
    }
    return sum / 256.0 / 255.0;
}

QList<double> coverCandidateTimes(double d)
{
    const QList<double> all = d >= 2 ? QList<double>{0.8, 1.3, 2.0, 0.5 * d, 0.75 * d} : QList<double>{0.5 * d, 0.75 * d};
    QList<double> kept;
    for (double t : all)
        if (t < d - 0.05)
            kept << t;
    if (kept.isEmpty())
        kept << 0.5 * d;
    return kept;
}

std::optional<QImage> decodeVideoCover(const QString &path, double fallbackDuration, std::optional<QList<double>> times)
{
    VideoFrames video;
    if (!video.open(path))
        return std::nullopt;
    const double own = video.duration();
    const double d = own > 0 && std::isfinite(own) ? own : fallbackDuration;
    if (!(d > 0) || !std::isfinite(d))
        return std::nullopt;
    const QList<double> moments = times ? *times : coverCandidateTimes(d);
    if (moments.size() > coverMostDecodes)
        return std::nullopt;
    const double rotation = video.rotation();
    std::optional<QImage> best;
    double bestBrightness = -1;
    for (double t : moments) {
        const FramePtr frame = video.frameAt(t, true);
        if (video.tooLarge())
            return std::nullopt;
        if (!frame)
            continue;
        std::optional<QImage> image = toImage(frame.get(), rotation);
        if (!image)
            continue;
        const double brightness = imageBrightness(*image);
        if (!best || brightness > bestBrightness) {
            best = std::move(image);
            bestBrightness = brightness;
        }
        if (brightness >= coverBrightEnough)
            break;
    }
    if (best)
        return best;
    const FramePtr middle = video.frameAt(0.5 * d, false);
    if (!middle || video.tooLarge())
        return std::nullopt;
    return toImage(middle.get(), rotation);
}

QCoro::Task<std::optional<QImage>> videoCoverFrame(QString path, double fallbackDuration)
{
    if (const QImage *cached = covers().object(path))
        co_return *cached;
    QFuture<std::optional<QImage>> work =
        QtConcurrent::run([path, fallbackDuration] { return decodeVideoCover(path, fallbackDuration); });
    co_await qCoro(work).waitForFinished();
    const std::optional<QImage> cover = work.result();
    if (cover)
        covers().insert(path, new QImage(*cover), chatfiles::imageCacheCost(*cover));
    co_return cover;
}

std::optional<QImage> cachedVideoCover(const QString &path)
{
    if (const QImage *cached = covers().object(path))
        return *cached;
    return std::nullopt;
}

void clearVideoCovers()
{
    covers().clear();
}

} // namespace dunmar::chatmedia
