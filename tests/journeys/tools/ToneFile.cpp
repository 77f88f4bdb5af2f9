// Writes a short tone as an audio file for the journeys: AAC in an MPEG-4
// container (.m4a), as a phone's call recorder makes it.
//
//   journey_tone_file <path> [seconds]
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "tone file: %s\n", what);
    return 1;
}

// Sends one frame (or the flush) and writes every packet that comes out.
bool drain(AVCodecContext *codec, AVFormatContext *out, AVStream *stream, const AVFrame *frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0) {
            av_packet_free(&packet);
            return false;
        }
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out, packet) < 0) {
            av_packet_free(&packet);
            return false;
        }
    }
    av_packet_free(&packet);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return fail("usage: journey_tone_file <path> [seconds]");
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const int rate = 16000;

    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "ipod", argv[1]) < 0 || !out)
        return fail("no m4a muxer");
    const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac)
        return fail("no AAC encoder");
    AVStream *stream = avformat_new_stream(out, nullptr);
    AVCodecContext *codec = avcodec_alloc_context3(aac);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = rate;
    codec->bit_rate = 32000;
    av_channel_layout_default(&codec->ch_layout, 1);
    codec->time_base = AVRational{1, rate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, aac, nullptr) < 0)
        return fail("the encoder did not open");
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    if (avio_open(&out->pb, argv[1], AVIO_FLAG_WRITE) < 0)
        return fail("the file did not open");
    if (avformat_write_header(out, nullptr) < 0)
        return fail("no header");

    AVFrame *frame = av_frame_alloc();
    frame->nb_samples = codec->frame_size;
    frame->format = codec->sample_fmt;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0)
        return fail("no frame");
    const long total = long(seconds * rate);
    for (long at = 0; at < total; at += frame->nb_samples) {
        if (av_frame_make_writable(frame) < 0)
            return fail("frame not writable");
        auto *samples = reinterpret_cast<float *>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(at + i) / rate));
        frame->pts = at;
        if (!drain(codec, out, stream, frame))
            return fail("encoding failed");
    }
    if (!drain(codec, out, stream, nullptr) || av_write_trailer(out) < 0)
        return fail("the file did not end");
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return 0;
}
