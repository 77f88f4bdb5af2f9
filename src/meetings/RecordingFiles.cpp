#include "meetings/RecordingFiles.h"

#include "meetings/AudioCapture.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dunmar {

namespace {

constexpr qsizetype blockFrames = 65536;

// Decodes the rest of a source into the writer; an empty text on success.
QString decodeInto(AudioDecoder &decoder, WavWriter &out)
{
    if (decoder.failure() == AudioDecoder::Failure::Open)
        return decoder.errorString();
    if (decoder.failure() == AudioDecoder::Failure::NoConverter)
        return AudioCapture::failureText(AudioCapture::Failure::NoMicrophone);
    for (;;) {
        const QVector<float> block = decoder.read(blockFrames);
        if (!decoder.errorString().isEmpty())
            return decoder.errorString();
        if (block.isEmpty())
            return {};
        if (!out.append(block.constData(), block.size()))
            return out.errorString();
    }
}

// Copies one source into the writer, as it is when it is a recording
// already, converted otherwise; an empty text on success.
QString copyInto(const QString &source, WavWriter &out)
{
    const std::optional<WavInfo> info = readWavInfo(source);
    if (info && info->isRecordingFormat()) {
        for (qint64 at = 0; at < info->frames; at += blockFrames) {
            const QVector<float> block = readWavFrames(source, at, blockFrames);
            if (block.isEmpty())
                return QFile(source).exists() ? QStringLiteral("read failed") : QStringLiteral("file gone");
            if (!out.append(block.constData(), block.size()))
                return out.errorString();
        }
        return {};
    }
    AudioDecoder decoder(source);
    return decodeInto(decoder, out);
}

} // namespace

RecordingResult appendRecording(const QString &extra, const QString &main)
{
    repairWavHeader(main);
    const QString temp = QFileInfo(main).absolutePath() + QStringLiteral("/join-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    struct Cleanup {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup{temp};
    qint64 frames = 0;
    {
        WavWriter out(temp);
        if (!out.isOpen())
            return {std::nullopt, out.errorString()};
        for (const QString &source : {main, extra}) {
            if (!QFileInfo(source).isFile())
                return {std::nullopt, QStringLiteral("no file: ") + QFileInfo(source).fileName()};
            const QString error = copyInto(source, out);
            if (!error.isEmpty())
                return {std::nullopt, error};
        }
        frames = out.frames();
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(main).constData()) != 0)
        return {std::nullopt, QString::fromLocal8Bit(std::strerror(errno))};
    QFile::remove(extra);
    return {double(frames) / wav::sampleRate, {}};
}

RecordingResult convertToRecording(const QString &source, const QString &destination)
{
    AudioDecoder decoder(source);
    if (decoder.failure() == AudioDecoder::Failure::Open)
        return {std::nullopt, decoder.errorString()};
    WavWriter out(destination);
    if (!out.isOpen())
        return {std::nullopt, out.errorString()};
    const QString error = decodeInto(decoder, out);
    if (!error.isEmpty())
        return {std::nullopt, error};
    return {out.seconds(), {}};
}

} // namespace dunmar
