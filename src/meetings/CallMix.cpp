#include "meetings/CallMix.h"

#include "kit/UiText.h"
#include "platform/media/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dunmar {

std::optional<bool> mixCallTrack(const QString &systemTrack, const QString &microphoneFile, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<bool> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    repairWavHeader(systemTrack);
    const std::optional<WavInfo> mic = readWavInfo(microphoneFile);
    if (!mic)
        return fail(QStringLiteral("не читается файл микрофона"));
    const std::optional<WavInfo> system = readWavInfo(systemTrack);
    if (!system)
        return fail(QStringLiteral("не читается дорожка"));
    if (system->frames == 0)
        return false;
    if (!mic->isRecordingFormat() || !system->isRecordingFormat())
        return fail(uiText("формат дорожки"));
    const QString temp = QFileInfo(microphoneFile).absolutePath() + QStringLiteral("/mix-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    struct Cleanup {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup{temp};
    if (mic->frames == 0)
        return false;
    float peak = 0;
    {
        WavWriter out(temp);
        if (!out.isOpen())
            return fail(out.errorString());
        constexpr qint64 block = 65536;
        for (qint64 at = 0; at < mic->frames; at += block) {
            QVector<float> m = readWavFrames(microphoneFile, at, block);
            if (m.isEmpty())
                break;
            const QVector<float> s = at < system->frames ? readWavFrames(systemTrack, at, m.size()) : QVector<float>();
            const qsizetype n = std::min(m.size(), s.size());
            for (qsizetype i = 0; i < n; ++i) {
                float v = s[i] + m[i];
                if (std::fabs(v) > 0.9f)
                    v = std::copysign(0.9f + 0.1f * std::tanh((std::fabs(v) - 0.9f) / 0.1f), v);
                m[i] = v;
                peak = std::max(peak, std::fabs(s[i]));
            }
            if (!out.append(m.constData(), m.size()))
                return fail(out.errorString());
        }
    }
    if (peak <= 0.002f)
        return false;
    // Atomic replacement of the microphone file.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(microphoneFile).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

} // namespace dunmar
