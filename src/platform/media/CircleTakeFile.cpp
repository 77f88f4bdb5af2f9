#include "platform/media/CircleTakeFile.h"

#include "platform/media/AvError.h"

#include <QFile>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace dunmar {

namespace {

constexpr AVRational videoTicks{1, 90000};
constexpr int64_t videoTick = 90000 / CircleTakeFile::frameRate;

// The plane pointers of `p` moved to the pixel (x, y); x and y even.
void offsetPlanes(const CircleTakeFile::Picture &p, int x, int y, const uint8_t *out[4])
{
    const AVPixelFormat format = AVPixelFormat(p.format);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < 4; ++plane) {
        if (!p.planes[plane]) {
            out[plane] = nullptr;
            continue;
        }
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? y >> desc->log2_chroma_h : y;
        const int bytes = std::max(av_image_get_linesize(format, x, plane), 0);
        out[plane] = p.planes[plane] + ptrdiff_t(rows) * p.strides[plane] + bytes;
    }
}

} // namespace

struct CircleTakeFile::State {
    QString path;
    QString error;
    int code = 0;
    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    AVFrame *picture = nullptr;
    AVFrame *sound = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    int64_t lastPts = AV_NOPTS_VALUE;       // video, in ticks
    int64_t audioNext = AV_NOPTS_VALUE;     // next sample to encode
    std::vector<float> pending;             // samples waiting for a whole frame
    bool headerWritten = false;
    bool done = false;

    bool fail(const QString &what, int rc = 0)
    {
        error = rc ? what + QStringLiteral(": ") + avErrorText(rc) : what;
        code = rc;
        return false;
    }
    bool drain(AVCodecContext *codec, AVStream *stream)
    {
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail(QStringLiteral("кодировщик встал"), rc);
            if (codec == video)
                packet->duration = videoTick;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int wrote = av_interleaved_write_frame(format, packet);
            if (wrote < 0)
                return fail(QStringLiteral("файл не пишется"), wrote);
        }
    }
    bool encodeSound(int samples)
    {
        if (av_frame_make_writable(sound) < 0)
            return fail(QStringLiteral("нет памяти"));
        sound->nb_samples = samples;
        std::copy_n(pending.begin(), samples, reinterpret_cast<float *>(sound->data[0]));
        pending.erase(pending.begin(), pending.begin() + samples);
        sound->pts = audioNext;
        audioNext += samples;
        const int rc = avcodec_send_frame(audio, sound);
        if (rc < 0)
            return fail(QStringLiteral("звук не кодируется"), rc);
        return drain(audio, audioStream);
    }
    void close()
    {
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        scaler = nullptr;
    }
};

CircleTakeFile::CircleTakeFile(QString path) : m(std::make_unique<State>())
{
    m->path = std::move(path);
}

CircleTakeFile::~CircleTakeFile()
{
    if (!m->done)
        cancel();
}

QString CircleTakeFile::error() const
{
    return m->error;
}

int CircleTakeFile::errorCode() const
{
    return m->code;
}

bool CircleTakeFile::open()
{
    const QByteArray name = QFile::encodeName(m->path);
    int rc = avformat_alloc_output_context2(&m->format, nullptr, "mp4", name.constData());
    if (rc < 0 || !m->format)
        return m->fail(QStringLiteral("файл не создаётся"), rc);
    const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
    const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!h264 || !aac)
        return m->fail(QStringLiteral("настройки кодировщика не подходят"));

    m->video = avcodec_alloc_context3(h264);
    m->video->width = side;
    m->video->height = side;
    m->video->pix_fmt = AV_PIX_FMT_YUV420P;
    m->video->time_base = videoTicks;
    m->video->framerate = {frameRate, 1};
    m->video->bit_rate = videoBitRate;
    m->video->gop_size = 60;
    m->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m->video->priv_data, "preset", "veryfast", 0);
    av_opt_set(m->video->priv_data, "profile", "high", 0);
    rc = avcodec_open2(m->video, h264, nullptr);
    if (rc < 0)
        return m->fail(QStringLiteral("настройки кодировщика не подходят"), rc);

    m->audio = avcodec_alloc_context3(aac);
    m->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m->audio->sample_rate = audioRate;
    av_channel_layout_default(&m->audio->ch_layout, 1);
    m->audio->bit_rate = audioBitRate;
    m->audio->time_base = {1, audioRate};
    m->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(m->audio, aac, nullptr);
    if (rc < 0)
        return m->fail(QStringLiteral("настройки кодировщика не подходят"), rc);

    m->videoStream = avformat_new_stream(m->format, nullptr);
    m->audioStream = avformat_new_stream(m->format, nullptr);
    if (!m->videoStream || !m->audioStream)
        return m->fail(QStringLiteral("файл не создаётся"));
    avcodec_parameters_from_context(m->videoStream->codecpar, m->video);
    avcodec_parameters_from_context(m->audioStream->codecpar, m->audio);
    m->videoStream->time_base = videoTicks;
    m->audioStream->time_base = m->audio->time_base;

    m->picture = av_frame_alloc();
    m->sound = av_frame_alloc();
    m->packet = av_packet_alloc();
    if (!m->picture || !m->sound || !m->packet)
        return m->fail(QStringLiteral("нет памяти"));
    m->picture->format = AV_PIX_FMT_YUV420P;
    m->picture->width = side;
    m->picture->height = side;
    m->sound->format = AV_SAMPLE_FMT_FLTP;
    m->sound->sample_rate = audioRate;
    av_channel_layout_default(&m->sound->ch_layout, 1);
    m->sound->nb_samples = m->audio->frame_size;
    if (av_frame_get_buffer(m->picture, 0) < 0 || av_frame_get_buffer(m->sound, 0) < 0)
        return m->fail(QStringLiteral("нет памяти"));

    // Opening truncates the file: a 0600 file made for the take stays 0600.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    rc = avio_open2(&m->format->pb, name.constData(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0)
        return m->fail(QStringLiteral("файл не создаётся"), rc);
    QFile::setPermissions(m->path, QFile::ReadOwner | QFile::WriteOwner);
    AVDictionary *mux = nullptr;
    av_dict_set(&mux, "movflags", "+faststart", 0);
    rc = avformat_write_header(m->format, &mux);
    av_dict_free(&mux);
    if (rc < 0)
        return m->fail(QStringLiteral("запись не открылась"), rc);
    m->headerWritten = true;
    return true;
}

bool CircleTakeFile::stage(const Picture &p, bool mirror)
{
    if (!m->picture || p.format < 0 || p.width < 2 || p.height < 2 || !av_pix_fmt_desc_get(AVPixelFormat(p.format)))
        return false;
    const int square = std::min(p.width, p.height) & ~1;
    const int x = ((p.width - square) / 2) & ~1;
    const int y = ((p.height - square) / 2) & ~1;
    m->scaler = sws_getCachedContext(m->scaler, square, square, AVPixelFormat(p.format), side, side, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m->scaler || av_frame_make_writable(m->picture) < 0)
        return false;
    const uint8_t *from[4];
    offsetPlanes(p, x, y, from);
    if (sws_scale(m->scaler, from, p.strides, 0, square, m->picture->data, m->picture->linesize) != side)
        return false;
    if (mirror) {
        for (int plane = 0; plane < 3; ++plane) {
            const int width = plane == 0 ? side : side / 2;
            for (int row = 0; row < width; ++row) {
                uint8_t *line = m->picture->data[plane] + ptrdiff_t(row) * m->picture->linesize[plane];
                std::reverse(line, line + width);
            }
        }
    }
    return true;
}

double CircleTakeFile::stagedLuma() const
{
    if (!m->picture)
        return 0;
    int sum = 0;
    for (int i = 1; i < 24; i += 2)
        for (int k = 1; k < 24; k += 2)
            sum += m->picture->data[0][ptrdiff_t(side * i / 24) * m->picture->linesize[0] + side * k / 24];
    // Video range, as the scaler gives it.
    return std::clamp((sum / 144.0 - 16) / 219, 0.0, 1.0);
}

bool CircleTakeFile::writeStaged(int64_t ptsUs)
{
    if (!m->headerWritten || m->done)
        return false;
    int64_t pts = av_rescale_q(std::max<int64_t>(ptsUs, 0), AV_TIME_BASE_Q, videoTicks);
    if (m->lastPts != AV_NOPTS_VALUE && pts <= m->lastPts)
        pts = m->lastPts + 1;
    m->lastPts = pts;
    m->picture->pts = pts;
    const int rc = avcodec_send_frame(m->video, m->picture);
    if (rc < 0)
        return m->fail(QStringLiteral("кадр не кодируется"), rc);
    return m->drain(m->video, m->videoStream);
}

bool CircleTakeFile::writeAudio(const float *samples, int count, int64_t ptsUs)
{
    if (!m->headerWritten || m->done)
        return false;
    if (count <= 0)
        return true;
    const int64_t at = av_rescale(std::max<int64_t>(ptsUs, 0), audioRate, AV_TIME_BASE);
    if (m->audioNext == AV_NOPTS_VALUE)
        m->audioNext = at;
    const int64_t expected = m->audioNext + int64_t(m->pending.size());
    const int64_t slack = audioRate / 100; // 10 ms of jitter is taken as it comes
    int skip = 0;
    if (at > expected + slack)
        m->pending.insert(m->pending.end(), size_t(at - expected), 0.0f);
    else if (at < expected - slack)
        skip = int(std::min<int64_t>(expected - at, count));
    m->pending.insert(m->pending.end(), samples + skip, samples + count);
    const int frame = m->audio->frame_size;
    while (int(m->pending.size()) >= frame)
        if (!m->encodeSound(frame))
            return false;
    return true;
}

bool CircleTakeFile::finish()
{
    if (m->done)
        return false;
    bool ok = m->headerWritten;
    if (ok && !m->pending.empty()) {
        const int frame = m->audio->frame_size;
        if (!(m->audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            m->pending.resize(size_t(frame), 0.0f);
        ok = m->encodeSound(int(std::min<size_t>(m->pending.size(), size_t(frame))));
    }
    if (ok)
        ok = avcodec_send_frame(m->video, nullptr) >= 0 && m->drain(m->video, m->videoStream);
    if (ok)
        ok = avcodec_send_frame(m->audio, nullptr) >= 0 && m->drain(m->audio, m->audioStream);
    if (ok) {
        const int rc = av_write_trailer(m->format);
        ok = rc >= 0 || m->fail(QStringLiteral("файл не дописался"), rc);
    }
    if (ok && avio_closep(&m->format->pb) < 0)
        ok = m->fail(QStringLiteral("файл не дописался"));
    m->close();
    m->done = true;
    if (!ok)
        QFile::remove(m->path);
    return ok;
}

void CircleTakeFile::cancel()
{
    m->close();
    m->done = true;
    QFile::remove(m->path);
}

} // namespace dunmar
