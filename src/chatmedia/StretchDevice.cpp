#include "chatmedia/StretchDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dunmar::chatmedia {

StretchDevice::StretchDevice(std::shared_ptr<const std::vector<float>> samples, QAudioFormat::SampleFormat format)
    : m_samples(std::move(samples)), m_stretch(*m_samples), m_format(format)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 StretchDevice::bytesAvailable() const
{
    const qint64 bytes = m_format == QAudioFormat::Float ? 4 : 2;
    const qint64 left = m_stretch.atEnd() ? 0 : qint64(m_stretch.size() - m_stretch.position()) + TimeStretch::hop;
    return left * bytes + QIODevice::bytesAvailable();
}

qint64 StretchDevice::readData(char *data, qint64 maxSize)
{
    const qint64 bytes = m_format == QAudioFormat::Float ? 4 : 2;
    const qsizetype wanted = qsizetype(maxSize / bytes);
    m_block.resize(size_t(wanted));
    const qsizetype got = m_stretch.read(m_block.data(), wanted);
    if (m_format == QAudioFormat::Float) {
        std::memcpy(data, m_block.data(), size_t(got) * sizeof(float));
    } else {
        for (qsizetype i = 0; i < got; ++i) {
            const qint16 s = qint16(std::clamp(std::lround(m_block[size_t(i)] * 32768.0f), -32768L, 32767L));
            std::memcpy(data + i * 2, &s, 2);
        }
    }
    return qint64(got) * bytes;
}

} // namespace dunmar::chatmedia
