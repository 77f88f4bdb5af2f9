#include "chatmedia/CircleSound.h"

#include "platform/media/CircleTakeFile.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace dunmar::chatmedia {

namespace {

AVSampleFormat sampleFormat(QAudioFormat::SampleFormat f)
{
    switch (f) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

} // namespace

CircleSound::~CircleSound()
{
    swr_free(&m_swr);
}

const std::vector<float> &CircleSound::convert(const QByteArray &data, const QAudioFormat &format)
{
    m_out.clear();
    const AVSampleFormat in = sampleFormat(format.sampleFormat());
    const int channels = format.channelCount();
    if (in == AV_SAMPLE_FMT_NONE || channels <= 0 || format.sampleRate() <= 0)
        return m_out;
    if (!m_swr || format != m_format) {
        swr_free(&m_swr);
        AVChannelLayout inLayout, outLayout;
        av_channel_layout_default(&inLayout, channels);
        av_channel_layout_default(&outLayout, 1);
        if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_FLT, CircleTakeFile::audioRate, &inLayout, in,
                                format.sampleRate(), 0, nullptr) < 0
            || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return m_out;
        }
        m_format = format;
    }
    const int frames = int(data.size() / format.bytesPerFrame());
    if (frames <= 0)
        return m_out;
    m_out.resize(size_t(swr_get_out_samples(m_swr, frames)));
    auto *out = reinterpret_cast<uint8_t *>(m_out.data());
    const auto *from = reinterpret_cast<const uint8_t *>(data.constData());
    const int made = swr_convert(m_swr, &out, int(m_out.size()), &from, frames);
    m_out.resize(size_t(std::max(made, 0)));
    return m_out;
}

} // namespace dunmar::chatmedia
