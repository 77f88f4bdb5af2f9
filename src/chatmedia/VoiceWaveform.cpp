#include "chatmedia/VoiceWaveform.h"

#include "platform/media/AudioDecoder.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dunmar::chatmedia {

namespace {

constexpr int decodedRate = 16000; // what AudioDecoder hands out
constexpr qsizetype readBlock = 16000;

struct Entry {
    WaveBars bars;
    double seconds = 0;
};

QHash<QString, Entry> &cache()
{
    static QHash<QString, Entry> one;
    return one;
}

} // namespace

WaveformResult computeVoiceWaveform(const QString &path, int count, WaveformLimits limits)
{
    WaveformResult result;
    if (count < 1)
        return result;
    AudioDecoder decoder(path);
    if (decoder.failure() != AudioDecoder::Failure::None)
        return result;
    const qint64 maxFrames = std::min<qint64>(qint64(limits.seconds * decodedRate),
                                              limits.sampleBytes / qint64(sizeof(float)));
    std::vector<float> samples;
    for (;;) {
        const QVector<float> block = decoder.read(readBlock);
        if (block.isEmpty())
            break;
        if (qint64(samples.size()) + block.size() > maxFrames) {
            const bool bySeconds = qint64(limits.seconds * decodedRate) <= limits.sampleBytes / qint64(sizeof(float));
            result.stopped = bySeconds ? QStringLiteral("больше %1 мин звука").arg(limits.seconds / 60)
                                       : QStringLiteral("больше %1 МиБ отсчётов").arg(limits.sampleBytes >> 20);
            return result;
        }
        samples.insert(samples.end(), block.begin(), block.end());
    }
    const qint64 length = qint64(samples.size());
    if (length < 1)
        return result;
    const qint64 chunk = std::max<qint64>(1, length / count);
    std::vector<double> levels;
    levels.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qint64 start = i * chunk;
        if (start >= length)
            break;
        const qint64 end = std::min(start + chunk, length);
        double sum = 0;
        for (qint64 k = start; k < end; ++k)
            sum += double(samples[size_t(k)]) * samples[size_t(k)];
        levels.push_back(std::sqrt(sum / double(end - start)));
    }
    levels.resize(size_t(count), 0.0);
    const double peak = std::max(*std::max_element(levels.begin(), levels.end()), 0.0001);
    WaveBars bars;
    bars.reserve(count);
    for (double level : levels)
        bars.append(float(std::max(std::sqrt(level / peak), 0.08)));
    result.bars = std::move(bars);
    result.seconds = double(length) / decodedRate;
    return result;
}

QCoro::Task<std::optional<WaveBars>> loadVoiceWaveform(QString path, QString key, int count, WaveformLimits limits)
{
    if (const auto found = cache().constFind(key); found != cache().constEnd() && found->bars.size() == count)
        co_return found->bars;
    if (count < 1)
        co_return std::nullopt;
    const QString file = path;
    auto work = QtConcurrent::run(QThreadPool::globalInstance(), [file, count, limits] {
        return computeVoiceWaveform(file, count, limits);
    });
    const WaveformResult result = co_await work;
    if (!result.bars) {
        if (!result.stopped.isEmpty())
            platform::log(QStringLiteral("голосовое: волна не строится, %1: %2")
                              .arg(result.stopped, QFileInfo(path).fileName()));
        co_return std::nullopt;
    }
    if (cache().size() > voiceWaveformCacheLimit)
        cache().clear();
    cache().insert(key, Entry{*result.bars, result.seconds});
    co_return result.bars;
}

std::optional<WaveBars> cachedVoiceWaveform(const QString &key)
{
    if (const auto found = cache().constFind(key); found != cache().constEnd())
        return found->bars;
    return std::nullopt;
}

std::optional<double> cachedVoiceSeconds(const QString &key)
{
    if (const auto found = cache().constFind(key); found != cache().constEnd())
        return found->seconds;
    return std::nullopt;
}

WaveBars placeholderWaveform(const QString &seed, int count)
{
    quint64 state = 0xcbf29ce484222325ull;
    for (const char byte : seed.toUtf8()) {
        state ^= quint64(quint8(byte));
        state *= 0x100000001b3ull;
    }
    WaveBars bars;
    bars.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const float unit = float(state >> 40) / float(1u << 24);
        bars.append(unit * 0.6f + 0.25f);
    }
    return bars;
}

int voiceWaveformCacheSize()
{
    return int(cache().size());
}

void clearVoiceWaveformCache()
{
    cache().clear();
}

} // namespace dunmar::chatmedia
