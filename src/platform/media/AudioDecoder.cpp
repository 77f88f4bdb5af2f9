#include "platform/media/AudioDecoder.h"

#include "platform/media/WavFile.h"

#include "platform/media/AudioInput.h"
#include "platform/media/AvError.h"

#include <QFile>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace dunmar {

namespace {

// Mono is the mean of the channels, as the microphone's converter makes it.
bool mixToMean(SwrContext *swr, int channels)
{
    if (channels <= 0 || channels > 64)
        return false;
    std::vector<double> matrix(size_t(channels), 1.0 / channels);
    return swr_set_matrix(swr, matrix.data(), channels) >= 0;
}

} // namespace

struct AudioDecoder::State
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    bool inputDone = false;  // no more packets
    bool drained = false;    // decoder and resampler emptied
    QVector<float> pending;  // converted, not yet handed out

    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

AudioDecoder::AudioDecoder(const QString &path) : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    const int rc = openAudioInput(path, &s.format);
    if (rc < 0) {
        m_failure = Failure::Open;
        m_error = avErrorText(rc);
        return;
    }
    s.stream = rc;
    const AVCodecParameters *params = s.format->streams[s.stream]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(params->codec_id);
    s.codec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!s.codec || avcodec_parameters_to_context(s.codec, params) < 0 || avcodec_open2(s.codec, codec, nullptr) < 0) {
        m_failure = Failure::NoConverter;
        m_error = QStringLiteral("no decoder");
        return;
    }
    if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&s.codec->ch_layout, s.codec->ch_layout.nb_channels);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (s.codec->sample_rate <= 0
        || swr_alloc_set_opts2(&s.swr, &mono, AV_SAMPLE_FMT_FLT, wav::sampleRate, &s.codec->ch_layout,
                               s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr) < 0
        || !mixToMean(s.swr, s.codec->ch_layout.nb_channels) || swr_init(s.swr) < 0) {
        m_failure = Failure::NoConverter;
        m_error = QStringLiteral("no converter");
        return;
    }
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame) {
        m_failure = Failure::NoConverter;
        m_error = QStringLiteral("out of memory");
    }
}

AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::fill(qsizetype frames)
{
    State &s = *m_state;
    const auto convert = [&s](const uint8_t **data, int count) {
        const int room = swr_get_out_samples(s.swr, count);
        if (room <= 0)
            return true;
        const qsizetype at = s.pending.size();
        s.pending.resize(at + room);
        uint8_t *out = reinterpret_cast<uint8_t *>(s.pending.data() + at);
        const int made = swr_convert(s.swr, &out, room, data, count);
        if (made < 0)
            return false;
        s.pending.resize(at + made);
        return true;
    };
    while (s.pending.size() < frames && !s.drained) {
        int rc = avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) {
            const bool ok = convert(const_cast<const uint8_t **>(s.frame->extended_data), s.frame->nb_samples);
            av_frame_unref(s.frame);
            if (!ok) {
                m_error = QStringLiteral("conversion failed");
                return false;
            }
            continue;
        }
        if (rc == AVERROR_EOF) {
            convert(nullptr, 0); // what the resampler still holds
            s.drained = true;
            break;
        }
        if (rc != AVERROR(EAGAIN)) {
            m_error = avErrorText(rc);
            return false;
        }
        if (s.inputDone)
            return false;
        rc = av_read_frame(s.format, s.packet);
        if (rc == AVERROR_EOF) {
            s.inputDone = true;
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (rc < 0) {
            m_error = avErrorText(rc);
            return false;
        }
        if (s.packet->stream_index == s.stream)
            rc = avcodec_send_packet(s.codec, s.packet);
        av_packet_unref(s.packet);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
            m_error = avErrorText(rc);
            return false;
        }
    }
    return true;
}

QVector<float> AudioDecoder::read(qsizetype frames)
{
    if (m_failure != Failure::None || frames <= 0 || !m_error.isEmpty())
        return {};
    if (!fill(frames)) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("read failed");
        return {};
    }
    State &s = *m_state;
    const qsizetype n = std::min(frames, s.pending.size());
    QVector<float> out(s.pending.constBegin(), s.pending.constBegin() + n);
    s.pending.remove(0, n);
    return out;
}

} // namespace dunmar
