#include "chatmedia/VoiceOutput.h"

#include "chatmedia/StretchDevice.h"
#include "platform/Log.h"
#include "platform/media/AudioDecoder.h"

#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QFutureWatcher>

#include <algorithm>

namespace dunmar::chatmedia {

namespace {

constexpr int sampleRate = 16000; // what AudioDecoder hands out
constexpr qsizetype longestVoice = qsizetype(sampleRate) * 3600;
constexpr int heldMs = 100; // the sink's buffer: how late a new rate is heard

using Samples = std::shared_ptr<const std::vector<float>>;

// The whole file as samples; null when it does not open, holds no sound or
// runs past an hour.
Samples decodeVoice(const QString &path)
{
    AudioDecoder decoder(path);
    if (decoder.failure() != AudioDecoder::Failure::None)
        return nullptr;
    auto samples = std::make_shared<std::vector<float>>();
    for (;;) {
        const QVector<float> block = decoder.read(sampleRate);
        if (block.isEmpty())
            break;
        if (qsizetype(samples->size()) + block.size() > longestVoice)
            return nullptr;
        samples->insert(samples->end(), block.begin(), block.end());
    }
    if (samples->empty())
        return nullptr;
    return samples;
}

} // namespace

VoiceOutput::VoiceOutput(QObject *parent) : QObject(parent)
{
    m_tick.setInterval(50);
    connect(&m_tick, &QTimer::timeout, this, &VoiceOutput::positionChanged);
    m_feed.setInterval(10);
    connect(&m_feed, &QTimer::timeout, this, &VoiceOutput::feed);
}

VoiceOutput::~VoiceOutput()
{
    closeSink();
}

void VoiceOutput::open(const QString &path)
{
    closeSink();
    m_tick.stop();
    m_wanted = false;
    m_device.reset();
    m_samples.reset();
    const int opening = ++m_opening;
    auto *watcher = new QFutureWatcher<Samples>(this);
    connect(watcher, &QFutureWatcher<Samples>::finished, this, [this, watcher, opening, path] {
        watcher->deleteLater();
        if (opening != m_opening)
            return;
        Samples samples = watcher->result();
        if (!samples) {
            m_wanted = false;
            Q_EMIT failed();
            return;
        }
        m_samples = std::move(samples);
        Q_EMIT loaded();
        if (m_wanted && !m_sink && !startSink()) {
            m_wanted = false;
            platform::log(QStringLiteral("голосовое: вывод звука не запустился: ") + QFileInfo(path).fileName());
            Q_EMIT failed();
        }
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path] { return decodeVoice(path); }));
}

bool VoiceOutput::play()
{
    m_wanted = true;
    if (!m_samples)
        return true;
    if (m_sink) {
        m_sink->resume();
        m_tick.start();
        m_feed.start();
        return true;
    }
    if (!startSink()) {
        m_wanted = false;
        return false;
    }
    return true;
}

bool VoiceOutput::startSink()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && !device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Float);
    if (device.isNull() || !device.isFormatSupported(format))
        return false;
    closeSink();
    const qsizetype from = m_device ? m_device->stretch().position() : 0;
    m_device = std::make_unique<StretchDevice>(m_samples, format.sampleFormat());
    m_device->stretch().setRate(m_rate);
    m_device->stretch().seek(from >= qsizetype(m_samples->size()) ? 0 : from);
    m_bytesPerSample = format.bytesPerSample();
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->setBufferSize(qsizetype(sampleRate) * heldMs / 1000 * m_bytesPerSample);
    m_written = 0;
    m_sound = 0;
    m_begun = false;
    m_push = m_sink->start();
    if (!m_push || m_sink->error() != QAudio::NoError) {
        closeSink();
        return false;
    }
    m_tick.start();
    m_feed.start();
    feed();
    return true;
}

// Writes as much as the sink takes, whatever its period. The server starts
// playing only once its buffer is full, so the end is followed by a buffer of
// silence. begun() comes with the first sample the server took, ended() once
// it took the last of the sound.
void VoiceOutput::feed()
{
    if (!m_sink || !m_push || !m_device || m_sink->state() == QAudio::SuspendedState)
        return;
    const qint64 held = std::max<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
    const qint64 taken = m_written - held;
    if (!m_begun && taken > 0) {
        m_begun = true;
        Q_EMIT begun();
    }
    const bool soundDone = m_device->stretch().atEnd();
    if (soundDone && taken >= m_sound) {
        closeSink();
        m_wanted = false;
        m_tick.stop();
        Q_EMIT positionChanged();
        Q_EMIT ended();
        return;
    }
    qint64 room = m_sink->bytesFree();
    room -= room % m_bytesPerSample;
    if (room <= 0)
        return;
    if (soundDone) {
        room = std::min(room, m_sink->bufferSize() - (m_written - m_sound));
        if (room <= 0)
            return;
        m_chunk.fill(0, room);
        m_written += m_push->write(m_chunk.constData(), room);
        return;
    }
    m_chunk.resize(room);
    const qint64 got = m_device->read(m_chunk.data(), room);
    if (got > 0) {
        const qint64 put = m_push->write(m_chunk.constData(), got);
        m_written += put;
        m_sound = m_written;
    }
}

void VoiceOutput::closeSink()
{
    m_feed.stop();
    m_push = nullptr;
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
    m_sink.reset();
}

void VoiceOutput::pause()
{
    m_wanted = false;
    m_tick.stop();
    m_feed.stop();
    if (m_sink)
        m_sink->suspend();
}

void VoiceOutput::stop()
{
    pause();
    closeSink();
    if (m_device)
        m_device->stretch().seek(0);
    Q_EMIT positionChanged();
}

void VoiceOutput::setRate(double rate)
{
    m_rate = rate;
    if (m_device)
        m_device->stretch().setRate(rate);
}

double VoiceOutput::position() const
{
    if (!m_device)
        return 0;
    double sample = double(m_device->stretch().position());
    // What the sink still holds has not been heard yet.
    if (m_sink && m_bytesPerSample > 0)
        sample -= double(m_sink->bufferSize() - m_sink->bytesFree()) / double(m_bytesPerSample) * m_rate;
    return std::clamp(sample / sampleRate, 0.0, duration());
}

double VoiceOutput::duration() const
{
    return m_samples ? double(m_samples->size()) / sampleRate : 0;
}

void VoiceOutput::seek(double seconds)
{
    if (!m_samples)
        return;
    if (m_sink && m_wanted)
        m_feed.start();
    if (!m_device)
        m_device = std::make_unique<StretchDevice>(m_samples, QAudioFormat::Int16);
    m_device->stretch().seek(qsizetype(std::clamp(seconds, 0.0, duration()) * sampleRate));
    Q_EMIT positionChanged();
}

} // namespace dunmar::chatmedia
