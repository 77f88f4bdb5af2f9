#include "meetings/ClipPlayer.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/WavFile.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QMediaDevices>

#include <cmath>

namespace dunmar {

namespace {

// The default output of the sound server.
class SinkOutput final : public ClipOutput
{
public:
    bool start(const QByteArray &samples, QString *error) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(wav::sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            *error = QStringLiteral("нет устройства вывода");
            return false;
        }
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(), [this, reported = false](QAudio::State state) mutable {
            if (state == QAudio::ActiveState && !reported) {
                reported = true;
                if (begun)
                    begun();
            }
            // Idle comes once the last samples went to the server, which
            // still holds a buffer of them to play.
            if (state != QAudio::IdleState || !m_buffer || !m_buffer->atEnd() || !finished)
                return;
            const qint64 heldMs = m_sink->bufferSize() / 32 + 100;
            m_drain.setSingleShot(true);
            m_drain.start(heldMs);
        });
        m_drain.disconnect();
        QObject::connect(&m_drain, &Timer::timeout, [this] {
            if (finished)
                finished();
        });
        m_sink->start(m_buffer.get());
        if (m_sink->error() != QAudio::NoError) {
            *error = QStringLiteral("вывод звука не запустился");
            stop();
            return false;
        }
        return true;
    }
    void stop() override
    {
        m_drain.stop();
        if (m_sink) {
            m_sink->disconnect();
            m_sink->stop();
        }
        m_sink.reset();
        m_buffer.reset();
    }
    ~SinkOutput() override { stop(); }

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    Timer m_drain;
};

// Any other format (voice memos are AAC) is decoded through FFmpeg.
QVector<float> decodedStretch(const QString &file, double begin, std::optional<double> length)
{
    AudioDecoder decoder(file);
    if (decoder.failure() != AudioDecoder::Failure::None)
        return {};
    const qsizetype skip = qsizetype(begin * wav::sampleRate);
    const qsizetype wanted = length ? qsizetype(*length * wav::sampleRate) : -1;
    QVector<float> out;
    qsizetype seen = 0;
    for (;;) {
        const QVector<float> block = decoder.read(wav::sampleRate);
        if (block.isEmpty())
            break;
        const qsizetype from = std::clamp<qsizetype>(skip - seen, 0, block.size());
        seen += block.size();
        out.append(block.mid(from));
        if (wanted >= 0 && out.size() >= wanted) {
            out.resize(wanted);
            break;
        }
    }
    return out;
}

bool isWav(const QString &file)
{
    return file.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
}

QByteArray stretch(const QString &file, double begin, std::optional<double> length)
{
    const QVector<float> samples = isWav(file)
                                       ? readWavSamples(file, length, begin)
                                       : decodedStretch(file, begin, length);
    QByteArray bytes(samples.size() * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(bytes.data());
    for (qsizetype i = 0; i < samples.size(); ++i)
        out[i] = qint16(std::clamp(std::lround(samples[i] * 32768.0f), -32768L, 32767L));
    return bytes;
}

constexpr qint64 stopperSlackMs = 1000;

} // namespace

ClipPlayer::ClipPlayer(std::unique_ptr<ClipOutput> output, QObject *parent)
    : QObject(parent), m_output(output ? std::move(output) : std::make_unique<SinkOutput>()), m_stopper(new Timer(this))
{
    m_stopper->setSingleShot(true);
    m_output->finished = [this] { QMetaObject::invokeMethod(this, &ClipPlayer::stop, Qt::QueuedConnection); };
}

ClipPlayer::~ClipPlayer() = default;

ClipPlayer &ClipPlayer::shared()
{
    static ClipPlayer *player = new ClipPlayer;
    return *player;
}

bool ClipPlayer::play(const QUuid &clip, const QString &file, double start, std::optional<double> end)
{
    if (m_playing == clip) {
        stop();
        return true;
    }
    stop();
    const double begin = std::max(0.0, start - 1.0);
    const bool timed = end && start < *end;
    // A timed stretch hands the output only its own samples, so the sound
    // ends where the stretch does, however late the server plays it.
    const std::optional<double> length = timed ? std::optional(*end - begin) : std::nullopt;
    if (!isWav(file)) {
        // A compressed memo is decoded off the main thread; it plays once
        // ready, unless another clip or a stop came first.
        setPlaying(clip);
        const int run = ++m_run;
        QPointer<ClipPlayer> self(this);
        QThreadPool::globalInstance()->start([self, run, clip, file, begin, length] {
            const QByteArray samples = stretch(file, begin, length);
            QMetaObject::invokeMethod(qApp, [self, run, clip, samples, length] {
                if (self && self->m_run == run && self->m_playing == clip && !self->startSamples(clip, samples, length))
                    Q_EMIT self->failed(clip);
            }, Qt::QueuedConnection);
        });
        return true;
    }
    ++m_run;
    return startSamples(clip, stretch(file, begin, length), length);
}

bool ClipPlayer::startSamples(const QUuid &clip, const QByteArray &samples, std::optional<double> length)
{
    QString error;
    const bool started = samples.isEmpty() ? (error = QStringLiteral("файл не читается"), false)
                                           : m_output->start(samples, &error);
    if (!started) {
        platform::log(QStringLiteral("отрывок не играет: ") + error);
        setPlaying(std::nullopt);
        return false;
    }
    setPlaying(clip);
    if (length) {
        m_stopper->disconnect();
        connect(m_stopper, &Timer::timeout, this, [this, clip] {
            if (m_playing == clip)
                stop();
        });
        // Stops an output that never says it has finished, a second after
        // the stretch's length, counted from when the sound really starts.
        const qint64 ms = std::llround(*length * 1000) + stopperSlackMs;
        m_stopper->start(ms);
        m_output->begun = [this, clip, ms] {
            if (m_playing == clip && m_stopper->isActive())
                m_stopper->start(ms);
        };
    } else {
        m_output->begun = {};
    }
    return true;
}

void ClipPlayer::stop()
{
    m_stopper->stop();
    m_stopper->disconnect();
    m_output->stop();
    setPlaying(std::nullopt);
}

void ClipPlayer::setPlaying(std::optional<QUuid> id)
{
    if (m_playing == id)
        return;
    m_playing = id;
    Q_EMIT playingChanged();
}

} // namespace dunmar
