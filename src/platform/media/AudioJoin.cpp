#include "platform/media/AudioJoin.h"

#include "platform/media/AudioInput.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

namespace dunmar {

namespace {

bool sameCoding(const AVCodecParameters *a, const AVCodecParameters *b)
{
    return a->codec_id == b->codec_id && a->sample_rate == b->sample_rate
        && a->ch_layout.nb_channels == b->ch_layout.nb_channels && a->extradata_size == b->extradata_size
        && (a->extradata_size == 0 || memcmp(a->extradata, b->extradata, size_t(a->extradata_size)) == 0);
}

// The output while it is written: the muxer exists from the first packet on.
struct Output
{
    QString path;
    AVFormatContext *format = nullptr;
    AVStream *stream = nullptr;
    qint64 cursor = 0;   // where the next input starts, in the stream's ticks
    qint64 lastDts = AV_NOPTS_VALUE;

    ~Output() { close(); }
    void close()
    {
        if (!format)
            return;
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        format = nullptr;
        stream = nullptr;
    }
    // Opens the muxer for audio coded as `params`; false when it will not take it.
    bool open(const AVCodecParameters *params, const AVRational &timeBase)
    {
        const QByteArray name = QFile::encodeName(path);
        if (avformat_alloc_output_context2(&format, nullptr, "ipod", name.constData()) < 0 || !format)
            return false;
        stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, params) < 0) {
            close();
            return false;
        }
        stream->codecpar->codec_tag = 0;
        stream->time_base = timeBase;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int rc = avio_open2(&format->pb, name.constData(), AVIO_FLAG_WRITE, nullptr, &options);
        av_dict_free(&options);
        if (rc < 0 || avformat_write_header(format, nullptr) < 0) {
            close();
            return false;
        }
        return true;
    }
};

enum class Placed { No, Yes, WriteFailed };

Placed placeInput(const QString &path, Output &out, AVPacket *packet)
{
    AVFormatContext *in = nullptr;
    const int index = openAudioInput(path, &in);
    if (index < 0)
        return Placed::No;
    const AVStream *source = in->streams[index];
    if (out.format && !sameCoding(source->codecpar, out.stream->codecpar)) {
        avformat_close_input(&in);
        return Placed::No;
    }
    Placed placed = Placed::No;
    qint64 first = AV_NOPTS_VALUE; // the input's first timestamp, in the output's ticks
    qint64 shift = 0;
    qint64 end = out.cursor;
    while (av_read_frame(in, packet) >= 0) {
        if (packet->stream_index != index || packet->size <= 0) {
            av_packet_unref(packet);
            continue;
        }
        if (!out.format) {
            if (!out.open(source->codecpar, source->time_base)) {
                av_packet_unref(packet);
                break;
            }
        }
        // After the first input, the coder's lead-in before each input's
        // start is left out: it would add a frame of silence at every join.
        if (out.lastDts != AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE && packet->pts + packet->duration <= 0) {
            av_packet_unref(packet);
            continue;
        }
        if (packet->dts == AV_NOPTS_VALUE)
            packet->dts = packet->pts;
        if (packet->dts == AV_NOPTS_VALUE) {
            av_packet_unref(packet);
            continue;
        }
        av_packet_rescale_ts(packet, source->time_base, out.stream->time_base);
        if (first == AV_NOPTS_VALUE) {
            first = packet->dts;
            // The first input keeps its own start (the coder's lead-in).
            shift = out.lastDts == AV_NOPTS_VALUE ? 0 : out.cursor - first;
        }
        packet->dts += shift;
        packet->pts = packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts + shift;
        if (out.lastDts != AV_NOPTS_VALUE && packet->dts <= out.lastDts) {
            const qint64 push = out.lastDts + 1 - packet->dts;
            packet->dts += push;
            packet->pts += push;
        }
        out.lastDts = packet->dts;
        end = std::max(end, packet->dts + std::max<qint64>(packet->duration, 0));
        packet->stream_index = out.stream->index;
        packet->pos = -1;
        if (av_write_frame(out.format, packet) < 0) {
            av_packet_unref(packet);
            avformat_close_input(&in);
            return Placed::WriteFailed;
        }
        placed = Placed::Yes;
    }
    avformat_close_input(&in);
    out.cursor = end;
    return placed;
}

} // namespace

int joinAudioFiles(const QStringList &inputs, const QString &output)
{
    // A 0600 name beside the output, so that the rename stays on one file
    // system; it ends as the output does, since the muxer goes by the ending.
    QTemporaryFile reserve(output + QStringLiteral(".XXXXXX.m4a"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return 0;
    Output out;
    out.path = reserve.fileName();
    reserve.close();
    AVPacket *packet = av_packet_alloc();
    int placed = 0;
    bool failed = packet == nullptr;
    for (const QString &path : inputs) {
        if (failed)
            break;
        switch (placeInput(path, out, packet)) {
        case Placed::Yes: ++placed; break;
        case Placed::No: break;
        case Placed::WriteFailed: failed = true; break;
        }
    }
    av_packet_free(&packet);
    if (placed > 0 && !failed)
        failed = av_write_trailer(out.format) < 0 || avio_closep(&out.format->pb) < 0;
    out.close();
    if (placed == 0 || failed || std::rename(QFile::encodeName(out.path).constData(), QFile::encodeName(output).constData()) != 0) {
        QFile::remove(out.path);
        return 0;
    }
    return placed;
}

} // namespace dunmar
