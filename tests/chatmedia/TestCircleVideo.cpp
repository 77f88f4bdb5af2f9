#include "TestCircleVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dunmar::test {

namespace {

bool fail(const char *what)
{
    std::fprintf(stderr, "test circle: %s\n", what);
    return false;
}

// Sends one frame (or the flush) and writes every packet that comes out.
bool drain(AVCodecContext *codec, AVFormatContext *out, AVStream *stream, const AVFrame *frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    bool ok = true;
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0) {
            ok = false;
            break;
        }
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out, packet) < 0) {
            ok = false;
            break;
        }
    }
    av_packet_free(&packet);
    return ok;
}

struct Encoder {
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    ~Encoder()
    {
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

bool openVideo(AVFormatContext *out, const TestCircle &c, Encoder &v)
{
    const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        return fail("no libx264");
    v.stream = avformat_new_stream(out, nullptr);
    v.codec = avcodec_alloc_context3(h264);
    v.codec->width = c.width;
    v.codec->height = c.height;
    v.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    v.codec->time_base = AVRational{1, c.fps};
    v.codec->framerate = AVRational{c.fps, 1};
    v.codec->gop_size = c.fps;
    v.codec->bit_rate = 2300000;
    av_opt_set(v.codec->priv_data, "preset", "ultrafast", 0);
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        v.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(v.codec, h264, nullptr) < 0)
        return fail("the video encoder did not open");
    avcodec_parameters_from_context(v.stream->codecpar, v.codec);
    v.stream->time_base = v.codec->time_base;
    v.frame = av_frame_alloc();
    v.frame->format = v.codec->pix_fmt;
    v.frame->width = c.width;
    v.frame->height = c.height;
    return av_frame_get_buffer(v.frame, 0) >= 0 || fail("no video frame");
}

bool openSound(AVFormatContext *out, Encoder &a)
{
    const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac)
        return fail("no AAC encoder");
    a.stream = avformat_new_stream(out, nullptr);
    a.codec = avcodec_alloc_context3(aac);
    a.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    a.codec->sample_rate = 48000;
    a.codec->bit_rate = 64000;
    av_channel_layout_default(&a.codec->ch_layout, 1);
    a.codec->time_base = AVRational{1, 48000};
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        a.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(a.codec, aac, nullptr) < 0)
        return fail("the sound encoder did not open");
    avcodec_parameters_from_context(a.stream->codecpar, a.codec);
    a.stream->time_base = a.codec->time_base;
    a.frame = av_frame_alloc();
    a.frame->nb_samples = a.codec->frame_size;
    a.frame->format = a.codec->sample_fmt;
    a.frame->sample_rate = 48000;
    av_channel_layout_copy(&a.frame->ch_layout, &a.codec->ch_layout);
    return av_frame_get_buffer(a.frame, 0) >= 0 || fail("no sound frame");
}

// A grey in limited-range YUV (the level as RGB grey 0–255), with stripes
// that move a pixel a frame.
void paint(AVFrame *frame, int grey, int stripes, long index)
{
    const int y = 16 + (std::clamp(grey, 0, 255) * 219 + 127) / 255;
    for (int row = 0; row < frame->height; ++row) {
        uint8_t *line = frame->data[0] + row * frame->linesize[0];
        std::fill_n(line, frame->width, uint8_t(y));
        for (int x = 0; stripes && x < frame->width; ++x)
            line[x] = uint8_t(std::clamp(y + ((x + row + int(index)) % 48 < 24 ? stripes : -stripes), 16, 235));
    }
    for (int plane = 1; plane < 3; ++plane)
        for (int row = 0; row < (frame->height + 1) / 2; ++row)
            std::fill_n(frame->data[plane] + row * frame->linesize[plane], (frame->width + 1) / 2, uint8_t(128));
}

} // namespace

bool writeTestCircle(const std::string &path, const TestCircle &c)
{
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0 || !out)
        return fail("no mp4 muxer");
    bool ok = false;
    {
        Encoder video;
        Encoder sound;
        if (!openVideo(out, c, video) || (c.sound && !openSound(out, sound)))
            goto done;
        if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
            fail("the file did not open");
            goto done;
        }
        // The index first, as phones write it; the encoders say only errors.
        av_log_set_level(AV_LOG_ERROR);
        AVDictionary *options = nullptr;
        av_dict_set(&options, "movflags", "faststart", 0);
        const int header = avformat_write_header(out, &options);
        av_dict_free(&options);
        if (header < 0) {
            fail("no header");
            goto done;
        }
        const long frames = std::lround(c.seconds * c.fps);
        const long samples = std::lround(c.seconds * 48000);
        long sample = 0;
        for (long i = 0; i < frames; ++i) {
            if (av_frame_make_writable(video.frame) < 0)
                goto done;
            paint(video.frame, c.greyAt(double(i) / c.fps), c.stripes, i);
            video.frame->pts = i;
            if (!drain(video.codec, out, video.stream, video.frame))
                goto done;
            // The sound up to the end of this frame.
            const long until = std::min(samples, long((i + 1) * 48000 / c.fps));
            while (c.sound && sample + sound.frame->nb_samples <= until) {
                if (av_frame_make_writable(sound.frame) < 0)
                    goto done;
                auto *data = reinterpret_cast<float *>(sound.frame->data[0]);
                for (int k = 0; k < sound.frame->nb_samples; ++k) {
                    const std::size_t at = std::size_t(sample + k);
                    if (c.samples.empty())
                        data[k] = 0.2f * float(std::sin(2 * M_PI * 330.0 * double(sample + k) / 48000));
                    else
                        data[k] = at < c.samples.size() ? c.samples[at] : 0.0f;
                }
                sound.frame->pts = sample;
                sample += sound.frame->nb_samples;
                if (!drain(sound.codec, out, sound.stream, sound.frame))
                    goto done;
            }
        }
        if (!drain(video.codec, out, video.stream, nullptr) || (c.sound && !drain(sound.codec, out, sound.stream, nullptr)))
            goto done;
        ok = av_write_trailer(out) >= 0;
    }
done:
    if (out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

} // namespace dunmar::test
