#include "VoiceVideoFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QByteArray>

#include <cmath>
#include <functional>
#include <numbers>

namespace dunmar::test {

namespace {

struct Track {
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    ~Track()
    {
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

bool drain(AVFormatContext *out, Track &t, AVFrame *frame)
{
    if (avcodec_send_frame(t.codec, frame) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    bool ok = true;
    while (true) {
        const int rc = avcodec_receive_packet(t.codec, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            ok = false;
            break;
        }
        av_packet_rescale_ts(packet, t.codec->time_base, t.stream->time_base);
        packet->stream_index = t.stream->index;
        if (av_interleaved_write_frame(out, packet) < 0) {
            ok = false;
            break;
        }
    }
    av_packet_free(&packet);
    return ok;
}

bool openTrack(AVFormatContext *out, Track &t, AVCodecID id, const std::function<void(AVCodecContext *)> &setUp)
{
    const AVCodec *codec = avcodec_find_encoder(id);
    if (!codec)
        return false;
    t.codec = avcodec_alloc_context3(codec);
    setUp(t.codec);
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(t.codec, codec, nullptr) < 0)
        return false;
    t.stream = avformat_new_stream(out, nullptr);
    if (!t.stream || avcodec_parameters_from_context(t.stream->codecpar, t.codec) < 0)
        return false;
    t.stream->time_base = t.codec->time_base;
    t.frame = av_frame_alloc();
    return t.frame != nullptr;
}

} // namespace

bool writeTestVideo(const QString &path, double seconds, bool video, bool sound)
{
    AVFormatContext *out = nullptr;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.constData()) < 0 || !out)
        return false;
    bool ok = true;
    {
        Track picture, audio;
        if (video)
            ok = ok && openTrack(out, picture, AV_CODEC_ID_MPEG4, [](AVCodecContext *c) {
                c->width = 64;
                c->height = 64;
                c->pix_fmt = AV_PIX_FMT_YUV420P;
                c->time_base = AVRational{1, 15};
                c->framerate = AVRational{15, 1};
                c->bit_rate = 200000;
            });
        if (sound)
            ok = ok && openTrack(out, audio, AV_CODEC_ID_AAC, [](AVCodecContext *c) {
                c->sample_fmt = AV_SAMPLE_FMT_FLTP;
                c->sample_rate = 48000;
                av_channel_layout_default(&c->ch_layout, 1);
                c->bit_rate = 64000;
                c->time_base = AVRational{1, 48000};
            });
        ok = ok && avio_open(&out->pb, file.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
        const int frames = int(std::lround(seconds * 15));
        const qint64 samples = std::llround(seconds * 48000);
        qint64 written = 0;
        int shown = 0;
        while (ok && ((video && shown < frames) || (sound && written < samples))) {
            // Whichever track is behind in time goes next.
            const bool pictureNext = video && shown < frames
                                     && (!sound || written >= samples || double(shown) / 15 <= double(written) / 48000);
            if (pictureNext) {
                AVFrame *f = picture.frame;
                f->format = AV_PIX_FMT_YUV420P;
                f->width = 64;
                f->height = 64;
                ok = av_frame_get_buffer(f, 0) >= 0 && av_frame_make_writable(f) >= 0;
                for (int plane = 0; ok && plane < 3; ++plane) {
                    const int h = plane ? 32 : 64, w = plane ? 32 : 64;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            f->data[plane][y * f->linesize[plane] + x] = uint8_t(plane ? 128 : (x + y + shown * 3) & 0xff);
                }
                f->pts = shown++;
                ok = ok && drain(out, picture, f);
                av_frame_unref(f);
            } else {
                AVFrame *f = audio.frame;
                f->format = AV_SAMPLE_FMT_FLTP;
                f->sample_rate = 48000;
                av_channel_layout_default(&f->ch_layout, 1);
                f->nb_samples = audio.codec->frame_size;
                ok = av_frame_get_buffer(f, 0) >= 0;
                auto *data = reinterpret_cast<float *>(f->data[0]);
                for (int i = 0; ok && i < f->nb_samples; ++i)
                    data[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(written + i) / 48000));
                f->pts = written;
                written += f->nb_samples;
                ok = ok && drain(out, audio, f);
                av_frame_unref(f);
            }
        }
        if (ok && video)
            ok = drain(out, picture, nullptr);
        if (ok && sound)
            ok = drain(out, audio, nullptr);
        ok = ok && av_write_trailer(out) >= 0;
    }
    if (out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

} // namespace dunmar::test
