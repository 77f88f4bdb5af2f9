#include "platform/media/M4aWriter.h"

#include "platform/media/AvError.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace dunmar {

struct M4aWriter::State
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwrContext *swr = nullptr;
    AVAudioFifo *fifo = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    qint64 pts = 0;
    bool headerWritten = false;
    bool finished = false;

    ~State()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&swr);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

bool M4aWriter::fail(const QString &what, int code)
{
    m_error = code < 0 ? what + QStringLiteral(": ") + avErrorText(code) : what;
    return false;
}

M4aWriter::M4aWriter(const QString &path)
{
    auto s = std::make_unique<State>();
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_alloc_output_context2(&s->format, nullptr, "ipod", name.constData());
    if (rc < 0 || !s->format) {
        fail(QStringLiteral("нет формата m4a"), rc);
        return;
    }
    const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    s->codec = aac ? avcodec_alloc_context3(aac) : nullptr;
    if (!s->codec) {
        fail(QStringLiteral("нет кодека AAC"), 0);
        return;
    }
    s->codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s->codec->sample_rate = fileRate;
    av_channel_layout_default(&s->codec->ch_layout, 1);
    s->codec->bit_rate = 32000; // medium quality for speech
    s->codec->time_base = AVRational{1, fileRate};
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER)
        s->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(s->codec, aac, nullptr)) < 0) {
        fail(QStringLiteral("кодек AAC не открылся"), rc);
        return;
    }
    s->stream = avformat_new_stream(s->format, nullptr);
    if (!s->stream || (rc = avcodec_parameters_from_context(s->stream->codecpar, s->codec)) < 0) {
        fail(QStringLiteral("дорожка не создаётся"), rc);
        return;
    }
    s->stream->time_base = s->codec->time_base;
    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    rc = swr_alloc_set_opts2(&s->swr, &mono, AV_SAMPLE_FMT_FLTP, fileRate, &mono, AV_SAMPLE_FMT_FLT, inputRate, 0, nullptr);
    if (rc < 0 || (rc = swr_init(s->swr)) < 0) {
        fail(QStringLiteral("пересчёт частоты не настроился"), rc);
        return;
    }
    s->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 1, fileRate);
    s->frame = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->fifo || !s->frame || !s->packet) {
        fail(QStringLiteral("нет памяти"), 0);
        return;
    }
    if ((rc = avio_open(&s->format->pb, name.constData(), AVIO_FLAG_WRITE)) < 0) {
        fail(QStringLiteral("файл не создаётся"), rc);
        return;
    }
    if ((rc = avformat_write_header(s->format, nullptr)) < 0) {
        fail(QStringLiteral("заголовок не пишется"), rc);
        return;
    }
    s->headerWritten = true;
    m_state = std::move(s);
}

M4aWriter::~M4aWriter()
{
    if (m_state && !m_state->finished)
        finish();
}

// Sends whole frames from the FIFO (and, when last, the rest and the flush)
// through the encoder into the file.
bool M4aWriter::encodeReady(bool last)
{
    State &s = *m_state;
    const int frameSize = s.codec->frame_size > 0 ? s.codec->frame_size : 1024;
    while (av_audio_fifo_size(s.fifo) >= frameSize || (last && av_audio_fifo_size(s.fifo) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(s.fifo));
        av_frame_unref(s.frame);
        s.frame->format = AV_SAMPLE_FMT_FLTP;
        s.frame->sample_rate = fileRate;
        av_channel_layout_default(&s.frame->ch_layout, 1);
        // A short last frame is padded with silence unless the encoder takes it.
        const bool small = s.codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        s.frame->nb_samples = small ? n : frameSize;
        int rc = av_frame_get_buffer(s.frame, 0);
        if (rc < 0)
            return fail(QStringLiteral("нет памяти"), rc);
        if (!small && n < frameSize)
            std::fill_n(reinterpret_cast<float *>(s.frame->data[0]), frameSize, 0.0f);
        if (av_audio_fifo_read(s.fifo, reinterpret_cast<void **>(s.frame->data), n) != n)
            return fail(QStringLiteral("буфер не читается"), 0);
        s.frame->pts = s.pts;
        s.pts += s.frame->nb_samples;
        if ((rc = avcodec_send_frame(s.codec, s.frame)) < 0)
            return fail(QStringLiteral("кодек не принял звук"), rc);
        if (!drain())
            return false;
    }
    if (last) {
        const int rc = avcodec_send_frame(s.codec, nullptr);
        if (rc < 0 && rc != AVERROR_EOF)
            return fail(QStringLiteral("кодек не закрылся"), rc);
        return drain();
    }
    return true;
}

bool M4aWriter::drain()
{
    State &s = *m_state;
    for (;;) {
        int rc = avcodec_receive_packet(s.codec, s.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return fail(QStringLiteral("кодек не отдал звук"), rc);
        av_packet_rescale_ts(s.packet, s.codec->time_base, s.stream->time_base);
        s.packet->stream_index = s.stream->index;
        rc = av_interleaved_write_frame(s.format, s.packet);
        if (rc < 0)
            return fail(QStringLiteral("запись в файл не удалась"), rc);
    }
}

bool M4aWriter::append(const float *samples, qsizetype count)
{
    if (!m_state || m_state->finished || count <= 0)
        return m_state != nullptr && count >= 0;
    State &s = *m_state;
    const int room = swr_get_out_samples(s.swr, int(count));
    if (room < 0)
        return fail(QStringLiteral("пересчёт частоты не удался"), room);
    std::vector<float> out(size_t(room) + 1);
    uint8_t *outPlanes[1] = {reinterpret_cast<uint8_t *>(out.data())};
    const uint8_t *inPlanes[1] = {reinterpret_cast<const uint8_t *>(samples)};
    const int made = swr_convert(s.swr, outPlanes, room, inPlanes, int(count));
    if (made < 0)
        return fail(QStringLiteral("пересчёт частоты не удался"), made);
    void *fifoIn[1] = {out.data()};
    if (made > 0 && av_audio_fifo_write(s.fifo, fifoIn, made) != made)
        return fail(QStringLiteral("нет памяти"), 0);
    m_frames += count;
    return encodeReady(false);
}

bool M4aWriter::finish()
{
    if (!m_state || m_state->finished)
        return m_state != nullptr;
    State &s = *m_state;
    s.finished = true;
    bool ok = true;
    // The resampler's tail.
    const int room = swr_get_out_samples(s.swr, 0);
    if (room > 0) {
        std::vector<float> out(static_cast<size_t>(room));
        uint8_t *outPlanes[1] = {reinterpret_cast<uint8_t *>(out.data())};
        const int made = swr_convert(s.swr, outPlanes, room, nullptr, 0);
        void *fifoIn[1] = {out.data()};
        if (made > 0)
            av_audio_fifo_write(s.fifo, fifoIn, made);
    }
    ok = encodeReady(true);
    const int rc = av_write_trailer(s.format);
    if (rc < 0)
        ok = fail(QStringLiteral("файл не дописался"), rc);
    if (s.format->pb && avio_closep(&s.format->pb) < 0)
        ok = fail(QStringLiteral("файл не закрылся"), 0);
    return ok;
}

} // namespace dunmar
