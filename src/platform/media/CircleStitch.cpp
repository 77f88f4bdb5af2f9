#include "platform/media/CircleStitch.h"

#include "platform/media/CircleTakeFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace dunmar {

namespace {

bool sameCoding(const AVCodecParameters *a, const AVCodecParameters *b)
{
    return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height
        && a->sample_rate == b->sample_rate && a->ch_layout.nb_channels == b->ch_layout.nb_channels
        && a->extradata_size == b->extradata_size
        && (a->extradata_size == 0 || memcmp(a->extradata, b->extradata, size_t(a->extradata_size)) == 0);
}

struct Take
{
    AVFormatContext *format = nullptr;
    int video = -1;
    int audio = -1;
    ~Take() { avformat_close_input(&format); }
    bool open(const QString &path)
    {
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
        const int rc = avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0 || avformat_find_stream_info(format, nullptr) < 0)
            return false;
        video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        return video >= 0;
    }
};

struct Output
{
    AVFormatContext *format = nullptr;
    AVStream *video = nullptr;
    AVStream *audio = nullptr;
    ~Output()
    {
        if (!format)
            return;
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
    bool open(const QString &path, const Take &first, const Take *withSound)
    {
        const QByteArray name = QFile::encodeName(path);
        if (avformat_alloc_output_context2(&format, nullptr, "mp4", name.constData()) < 0 || !format)
            return false;
        auto add = [this](const AVStream *from) -> AVStream * {
            AVStream *to = avformat_new_stream(format, nullptr);
            if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
                return nullptr;
            to->codecpar->codec_tag = 0;
            to->time_base = from->time_base;
            return to;
        };
        video = add(first.format->streams[first.video]);
        if (!video)
            return false;
        if (withSound && !(audio = add(withSound->format->streams[withSound->audio])))
            return false;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int rc = avio_open2(&format->pb, name.constData(), AVIO_FLAG_WRITE, nullptr, &options);
        av_dict_free(&options);
        if (rc < 0)
            return false;
        AVDictionary *mux = nullptr;
        av_dict_set(&mux, "movflags", "+faststart", 0);
        const bool ok = avformat_write_header(format, &mux) >= 0;
        av_dict_free(&mux);
        return ok;
    }
};

// Where each output stream stands: the last timestamp written.
struct Track
{
    int64_t lastDts = AV_NOPTS_VALUE;
};

// Copies one take's packets shifted by `cursor` (microseconds); `cursor`
// moves on by the take's video length. False on a read or write failure.
bool placeTake(Take &take, Output &out, Track tracks[2], int64_t &cursor, bool first, AVPacket *packet)
{
    const AVStream *videoIn = take.format->streams[take.video];
    const AVStream *audioIn = take.audio >= 0 ? take.format->streams[take.audio] : nullptr;
    // The take's video end, known once read; audio past it is left out.
    int64_t videoEnd = 0;
    std::vector<AVPacket *> sound;
    int64_t videoPackets = 0, audioPackets = 0;
    // Every picture lasts one frame of the take writer's rate. The file's own
    // rates are no measure: frames the writer dropped on a busy machine lower
    // them, and the last picture of a take would then last longer.
    const int64_t frameTicks = std::max<int64_t>(
        av_rescale_q(1, AVRational{1, CircleTakeFile::frameRate}, videoIn->time_base), 1);
    bool ok = true;
    auto write = [&](AVPacket *p, const AVStream *in, AVStream *to, Track &track) {
        av_packet_rescale_ts(p, in->time_base, to->time_base);
        const int64_t shift = av_rescale_q(cursor, AV_TIME_BASE_Q, to->time_base);
        p->pts += shift;
        p->dts += shift;
        if (track.lastDts != AV_NOPTS_VALUE && p->dts <= track.lastDts) {
            p->dts = track.lastDts + 1;
            p->pts = std::max(p->pts, p->dts);
        }
        track.lastDts = p->dts;
        p->stream_index = to->index;
        p->pos = -1;
        return av_interleaved_write_frame(out.format, p) >= 0;
    };
    int rc;
    while ((rc = av_read_frame(take.format, packet)) >= 0) {
        const bool isVideo = packet->stream_index == take.video;
        const bool isAudio = audioIn && out.audio && packet->stream_index == take.audio;
        if ((!isVideo && !isAudio) || packet->size <= 0 || packet->pts == AV_NOPTS_VALUE) {
            av_packet_unref(packet);
            continue;
        }
        if (packet->dts == AV_NOPTS_VALUE)
            packet->dts = packet->pts;
        if (isVideo) {
            // Written with its length, so that the track runs to the last picture's end.
            packet->duration = frameTicks;
            const int64_t end = av_rescale_q(packet->pts + frameTicks, videoIn->time_base, AV_TIME_BASE_Q);
            videoEnd = std::max(videoEnd, end);
            ++videoPackets;
            ok = write(packet, videoIn, out.video, tracks[0]);
            av_packet_unref(packet);
        } else {
            ++audioPackets;
            // After the first take the coder's lead-in is left out: it would
            // add a frame of silence at every join.
            if (!first && packet->pts + packet->duration <= 0)
                av_packet_unref(packet);
            else
                sound.push_back(av_packet_clone(packet)), av_packet_unref(packet);
        }
        if (!ok)
            break;
    }
    // A take that ends before its index does is damaged, not short.
    if ((rc < 0 && rc != AVERROR_EOF) || (videoIn->nb_frames > 0 && videoPackets < videoIn->nb_frames)
        || (audioIn && out.audio && audioIn->nb_frames > 0 && audioPackets < audioIn->nb_frames))
        ok = false;
    for (AVPacket *p : sound) {
        if (ok && av_rescale_q(p->pts, audioIn->time_base, AV_TIME_BASE_Q) < videoEnd)
            ok = write(p, audioIn, out.audio, tracks[1]);
        av_packet_free(&p);
    }
    cursor += videoEnd;
    return ok && videoEnd > 0;
}

} // namespace

bool stitchVideoTakes(const QStringList &paths, const QString &output)
{
    if (paths.isEmpty())
        return false;
    std::vector<std::unique_ptr<Take>> takes;
    const Take *withSound = nullptr;
    for (const QString &path : paths) {
        auto take = std::make_unique<Take>();
        if (!take->open(path))
            return false;
        const Take &first = takes.empty() ? *take : *takes.front();
        if (!sameCoding(take->format->streams[take->video]->codecpar, first.format->streams[first.video]->codecpar))
            return false;
        if (take->audio >= 0) {
            if (!withSound)
                withSound = take.get();
            else if (!sameCoding(take->format->streams[take->audio]->codecpar,
                                 withSound->format->streams[withSound->audio]->codecpar))
                return false;
        }
        takes.push_back(std::move(take));
    }

    // A 0600 name beside the output, so that the rename stays on one file system.
    QTemporaryFile reserve(output + QStringLiteral(".XXXXXX.mp4"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return false;
    const QString part = reserve.fileName();
    reserve.close();
    bool ok;
    {
        Output out;
        ok = out.open(part, *takes.front(), withSound);
        AVPacket *packet = ok ? av_packet_alloc() : nullptr;
        Track tracks[2];
        int64_t cursor = 0;
        for (size_t i = 0; ok && i < takes.size(); ++i)
            ok = packet && placeTake(*takes[i], out, tracks, cursor, i == 0, packet);
        av_packet_free(&packet);
        ok = ok && av_write_trailer(out.format) >= 0 && avio_closep(&out.format->pb) >= 0;
    }
    if (!ok || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(output).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace dunmar
