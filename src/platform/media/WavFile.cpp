#include "platform/media/WavFile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace dunmar {

namespace {

void putU32(char *at, quint32 v) { qToLittleEndian<quint32>(v, at); }
void putU16(char *at, quint16 v) { qToLittleEndian<quint16>(v, at); }
quint32 u32(const char *at) { return qFromLittleEndian<quint32>(at); }
quint16 u16(const char *at) { return qFromLittleEndian<quint16>(at); }

} // namespace

QByteArray wav::header(quint32 dataBytes)
{
    QByteArray h(headerBytes, '\0');
    char *p = h.data();
    memcpy(p, "RIFF", 4);
    putU32(p + 4, quint32(std::min<quint64>(quint64(dataBytes) + 36, 0xffffffffu)));
    memcpy(p + 8, "WAVEfmt ", 8);
    putU32(p + 16, 16);
    putU16(p + 20, 1);
    putU16(p + 22, 1);
    putU32(p + 24, sampleRate);
    putU32(p + 28, sampleRate * 2);
    putU16(p + 32, 2);
    putU16(p + 34, 16);
    memcpy(p + 36, "data", 4);
    putU32(p + 40, dataBytes);
    return h;
}

WavWriter::WavWriter(const QString &path) : WavWriter(std::make_unique<QFile>(path)) {}

WavWriter::WavWriter(std::unique_ptr<QFile> file) : m_file(std::move(file))
{
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = m_file->errorString();
        return;
    }
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray h = wav::header(0);
    m_open = m_file->write(h) == h.size() && m_file->flush();
    if (!m_open)
        m_error = m_file->errorString();
}

WavWriter::~WavWriter()
{
    if (m_file->isOpen())
        m_file->close();
}

bool WavWriter::append(const float *samples, qsizetype count)
{
    if (!m_open || m_failed)
        return false;
    if (count <= 0)
        return true;
    QByteArray bytes(count * 2, Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < count; ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        const auto v = qint16(std::lround(s * (s < 0 ? 32768.0f : 32767.0f)));
        qToLittleEndian<qint16>(v, out + 2 * i);
    }
    const qint64 at = wav::headerBytes + m_dataBytes;
    if (m_dataBytes + bytes.size() > qint64(0xffffffffu) - 36) {
        m_failed = true;
        m_error = QStringLiteral("file too large");
        return false;
    }
    bool ok = m_file->seek(at) && m_file->write(bytes) == bytes.size() && m_file->flush();
    if (ok) {
        m_dataBytes += bytes.size();
        ok = patchHeader();
    }
    if (!ok) {
        m_failed = true;
        m_error = m_file->errorString();
        // Back to the last whole state: what was written before this buffer.
        m_file->resize(wav::headerBytes + m_dataBytes);
        patchHeader();
    }
    return ok;
}

bool WavWriter::patchHeader()
{
    char sizes[4];
    putU32(sizes, quint32(m_dataBytes + 36));
    if (!m_file->seek(4) || m_file->write(sizes, 4) != 4)
        return false;
    putU32(sizes, quint32(m_dataBytes));
    if (!m_file->seek(40) || m_file->write(sizes, 4) != 4)
        return false;
    return m_file->flush();
}

std::optional<double> repairWavHeader(const QString &path)
{
    QFile file(path);
    // A missing file is no recording to mend: nothing is created for it.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < 45)
        return std::nullopt;
    const QByteArray head = file.read(4096);
    if (head.size() <= 11 || !head.startsWith("RIFF"))
        return std::nullopt;
    quint32 byteRate = 32000;
    qint64 pos = 12;
    for (;;) {
        if (pos + 8 > head.size())
            return std::nullopt;
        const QByteArray id = head.mid(pos, 4);
        const quint32 body = u32(head.constData() + pos + 4);
        if (id == "fmt " && pos + 20 <= head.size())
            byteRate = u32(head.constData() + pos + 16);
        if (id == "data")
            break;
        pos += 8 + qint64(body) + (body % 2);
    }
    char v[4];
    putU32(v, quint32(std::min<qint64>(size - 8, 0xffffffffLL)));
    file.seek(4);
    file.write(v, 4);
    const qint64 data = std::clamp<qint64>(size - pos - 8, 0, 0xffffffffLL);
    putU32(v, quint32(data));
    file.seek(pos + 4);
    file.write(v, 4);
    file.close();
    return double(data) / double(std::max<quint32>(byteRate, 1));
}

std::optional<WavInfo> readWavInfo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(4096);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    qint64 pos = 12;
    for (;;) {
        if (pos + 8 > head.size())
            return std::nullopt;
        const QByteArray id = head.mid(pos, 4);
        const quint32 body = u32(head.constData() + pos + 4);
        if (id == "fmt " && pos + 24 <= head.size()) {
            info.format = u16(head.constData() + pos + 8);
            info.channels = u16(head.constData() + pos + 10);
            info.sampleRate = int(u32(head.constData() + pos + 12));
            info.bits = u16(head.constData() + pos + 22);
            haveFormat = true;
        }
        if (id == "data")
            break;
        pos += 8 + qint64(body) + (body % 2);
    }
    if (!haveFormat || info.channels <= 0 || info.bits <= 0 || info.bits % 8 != 0)
        return std::nullopt;
    info.dataStart = pos + 8;
    info.frames = std::max<qint64>(0, (file.size() - info.dataStart) / (qint64(info.channels) * info.bits / 8));
    return info;
}

QVector<float> readWavFrames(const QString &path, qint64 startFrame, qint64 count)
{
    const std::optional<WavInfo> info = readWavInfo(path);
    if (!info || info->format != 1 || info->bits != 16)
        return {};
    count = std::min(count, info->frames - startFrame);
    if (startFrame < 0 || count <= 0)
        return {};
    QFile file(path);
    const qint64 frameBytes = 2 * info->channels;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(info->dataStart + startFrame * frameBytes))
        return {};
    const QByteArray bytes = file.read(count * frameBytes);
    const qint64 frames = bytes.size() / frameBytes;
    QVector<float> out(frames);
    for (qint64 i = 0; i < frames; ++i)
        out[i] = float(qFromLittleEndian<qint16>(bytes.constData() + i * frameBytes)) / 32768.0f;
    return out;
}

QVector<float> readWavSamples(const QString &path, std::optional<double> windowSeconds, double startSeconds)
{
    const std::optional<WavInfo> info = readWavInfo(path);
    if (!info || info->sampleRate <= 0)
        return {};
    const qint64 rate = info->sampleRate;
    const qint64 start = qint64(startSeconds * rate);
    if (start < 0 || start >= info->frames)
        return {};
    qint64 count = info->frames - start;
    if (windowSeconds)
        count = std::min<qint64>(count, qint64(*windowSeconds * rate));
    return readWavFrames(path, start, count);
}

} // namespace dunmar
