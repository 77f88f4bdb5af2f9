#include "calls/CallTones.h"

#include "platform/media/WavFile.h"

#include <QFile>
#include <QSoundEffect>

#include <algorithm>

namespace dunmar::calls {

namespace {

const QString resourceFolder = QStringLiteral(":/calls/tones/");

QString resourcePath(const QString &name)
{
    return resourceFolder + name + QStringLiteral(".wav");
}

} // namespace

QString CallTones::resourceName(Kind kind)
{
    return kind == Kind::Ringback ? QStringLiteral("dunmar-ringback") : QStringLiteral("dunmar-ringtone");
}

QString CallTones::resourceName(Effect effect)
{
    return effect == Effect::Connected ? QStringLiteral("dunmar-connected") : QStringLiteral("dunmar-hangup");
}

std::optional<QUrl> CallTones::resourceURL(const QString &name)
{
    if (!QFile::exists(resourcePath(name)))
        return std::nullopt;
    return QUrl(QStringLiteral("qrc") + resourcePath(name));
}

CallTones::CallTones(bool sounds) : m_sounds(sounds) {}

CallTones::~CallTones() = default;

void CallTones::play(Kind kind)
{
    if (m_playing == kind)
        return;
    stop();
    const std::optional<QUrl> url = resourceURL(resourceName(kind));
    if (!url)
        return;
    if (m_sounds) {
        m_player = std::make_unique<QSoundEffect>();
        m_player->setSource(*url);
        m_player->setLoopCount(QSoundEffect::Infinite);
        m_player->setVolume(kind == Kind::Ringtone ? ringtoneVolume : ringbackVolume);
        m_player->play();
    }
    m_playing = kind;
}

void CallTones::stop()
{
    if (m_player)
        m_player->stop();
    m_player.reset();
    m_playing.reset();
}

std::optional<double> CallTones::effect(Effect which, float volume)
{
    const QString name = resourceName(which);
    const std::optional<QUrl> url = resourceURL(name);
    if (!url || !m_sounds)
        return std::nullopt;
    const std::optional<WavInfo> info = readWavInfo(resourcePath(name));
    if (!info || info->sampleRate <= 0)
        return std::nullopt;
    auto player = std::make_unique<QSoundEffect>();
    player->setSource(*url);
    player->setVolume(volume);
    player->play();
    if (player->status() == QSoundEffect::Error)
        return std::nullopt;
    m_effect = std::move(player);
    return double(info->frames) / info->sampleRate;
}

QVector<float> CallTones::chimeSamples(Effect which, int targetRate)
{
    return samplesAt(resourcePath(resourceName(which)), targetRate);
}

QVector<float> CallTones::samplesAt(const QString &path, int targetRate)
{
    const std::optional<WavInfo> info = readWavInfo(path);
    if (!info || info->sampleRate <= 0 || targetRate <= 0)
        return {};
    const QVector<float> s = readWavSamples(path);
    const qint64 n = s.size();
    const double ratio = double(info->sampleRate) / targetRate;
    const qint64 length = qint64(double(n) / ratio);
    if (n < 2 || length < 1)
        return {};
    QVector<float> out(length);
    for (qint64 i = 0; i < length; ++i) {
        const double p = ratio * double(i);
        const qint64 j = std::min(qint64(p), n - 2);
        const double f = p - double(j);
        out[i] = float((1.0 - f) * s[j] + f * s[j + 1]);
    }
    return out;
}

} // namespace dunmar::calls
