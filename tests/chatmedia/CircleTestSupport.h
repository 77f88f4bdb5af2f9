#pragma once

#include "chatmedia/CircleSink.h"
#include "chatmedia/SyntheticCircleCamera.h"
#include "platform/Log.h"

#include <QAudioFormat>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace dunmar::test {

// Diagnostics lines while it lives.
struct LogLines {
    QMutex lock;
    QStringList lines;
    LogLines()
    {
        platform::setLogSink([this](const QString &line) {
            QMutexLocker l(&lock);
            lines << line;
        });
    }
    ~LogLines() { platform::setLogSink({}); }
    QStringList taken()
    {
        QMutexLocker l(&lock);
        return lines;
    }
};

// What a circle file holds, read back with FFmpeg.
struct CircleFacts {
    bool opened = false;
    QString videoCodec, audioCodec;
    int profile = -1;
    int width = 0, height = 0;
    double frameRate = 0;
    int sampleRate = 0, channels = 0;
    double seconds = 0;          // the container's length
    double audioStart = -1;      // the first sound's time, seconds
    std::vector<int> counters;   // each decoded frame's number (-1: unreadable)
    std::vector<double> times;   // each decoded frame's time, seconds
    int edgeLeft = -1, edgeRight = -1; // luma at the left and right edge mark of the first readable frame
};

// The frame number drawn by the synthetic camera, read from a decoded luma plane.
inline int readCounter(const uint8_t *y, int stride, bool mirrored)
{
    using Cam = chatmedia::SyntheticCircleCamera;
    int value = 0;
    for (int bit = 0; bit < Cam::bits; ++bit) {
        const int x = mirrored ? 719 - Cam::bitX(bit) : Cam::bitX(bit);
        const int v = y[ptrdiff_t(Cam::bitY) * stride + x];
        if (v > 185)
            value |= 1 << bit;
        else if (v > 66)
            return -1; // neither bright nor dark: not a frame of the pattern
    }
    return value;
}

inline CircleFacts readCircle(const QString &path, bool mirrored)
{
    CircleFacts f;
    AVFormatContext *in = nullptr;
    if (avformat_open_input(&in, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return f;
    if (avformat_find_stream_info(in, nullptr) < 0) {
        avformat_close_input(&in);
        return f;
    }
    f.opened = true;
    f.seconds = in->duration > 0 ? in->duration / double(AV_TIME_BASE) : 0;
    const int v = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext *dec = nullptr;
    if (a >= 0) {
        const AVCodecParameters *p = in->streams[a]->codecpar;
        f.audioCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
        f.sampleRate = p->sample_rate;
        f.channels = p->ch_layout.nb_channels;
    }
    if (v >= 0) {
        const AVStream *s = in->streams[v];
        f.videoCodec = QString::fromLatin1(avcodec_get_name(s->codecpar->codec_id));
        f.profile = s->codecpar->profile;
        f.width = s->codecpar->width;
        f.height = s->codecpar->height;
        f.frameRate = av_q2d(s->avg_frame_rate);
        const AVCodec *codec = avcodec_find_decoder(s->codecpar->codec_id);
        dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, s->codecpar);
        avcodec_open2(dec, codec, nullptr);
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto take = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            const int n = readCounter(frame->data[0], frame->linesize[0], mirrored);
            f.counters.push_back(n);
            f.times.push_back(frame->best_effort_timestamp * av_q2d(in->streams[v]->time_base));
            if (n >= 0 && f.edgeLeft < 0) {
                using Cam = chatmedia::SyntheticCircleCamera;
                f.edgeLeft = frame->data[0][ptrdiff_t(Cam::edgeY) * frame->linesize[0] + Cam::edgeX];
                f.edgeRight = frame->data[0][ptrdiff_t(Cam::edgeY) * frame->linesize[0] + 719 - Cam::edgeX];
            }
        }
    };
    while (av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == a && f.audioStart < 0 && packet->pts != AV_NOPTS_VALUE)
            f.audioStart = std::max<int64_t>(packet->pts, 0) * av_q2d(in->streams[a]->time_base);
        if (packet->stream_index == v && dec && avcodec_send_packet(dec, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    if (dec) {
        avcodec_send_packet(dec, nullptr);
        take();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&dec);
    avformat_close_input(&in);
    return f;
}

// Feeds a sink by hand: frames and silence on a timeline of its own.
struct SinkFeed {
    chatmedia::CircleSink &sink;
    qint64 originUs = 1000000000;
    QAudioFormat format = [] {
        QAudioFormat f;
        f.setSampleRate(48000);
        f.setChannelCount(1);
        f.setSampleFormat(QAudioFormat::Int16);
        return f;
    }();

    qint64 at(double seconds) const { return originUs + qint64(seconds * 1e6); }
    // Frame `n` at `seconds`, waiting for the sink so that none is dropped.
    void frame(quint32 n, double seconds, bool black = false)
    {
        sink.pushFrame(chatmedia::SyntheticCircleCamera::frame(n, black), at(seconds));
        sink.waitIdle();
    }
    // 20 ms of silence at `seconds`.
    void sound(double seconds)
    {
        sink.pushAudio(QByteArray(960 * 2, '\0'), format, at(seconds));
    }
    // Frames first..first+count-1 at 30 a second from `from`, with sound beside them.
    void run(quint32 first, int count, double from)
    {
        for (int i = 0; i < count; ++i) {
            const double t = from + i / 30.0;
            sound(t);
            frame(first + quint32(i), t);
        }
    }
};

} // namespace dunmar::test
