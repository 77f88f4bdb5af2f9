#include "meetings/AudioCapture.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SoundInputs.h"
#include "platform/Timer.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <QPointer>

#include <cstring>
#include <utility>

namespace dunmar {

namespace {

// Hands what the source writes to the capture's tap.
class TapDevice : public QIODevice
{
public:
    explicit TapDevice(AudioCapture *capture) : m_capture(capture) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        m_capture->tap(data, len);
        return len;
    }

private:
    AudioCapture *m_capture;
};

float sampleAt(const char *p, QAudioFormat::SampleFormat f)
{
    switch (f) {
    case QAudioFormat::UInt8: return (float(quint8(*p)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16: { qint16 v; memcpy(&v, p, 2); return float(v) / 32768.0f; }
    case QAudioFormat::Int32: { qint32 v; memcpy(&v, p, 4); return float(double(v) / 2147483648.0); }
    case QAudioFormat::Float: { float v; memcpy(&v, p, 4); return v; }
    default: return 0;
    }
}

} // namespace

std::function<void(const QByteArray &, const QAudioFormat &)> convertingBuffers(std::function<void(const float *, qsizetype)> sink)
{
    auto converter = std::make_shared<std::unique_ptr<SampleConverter>>();
    return [converter, sink = std::move(sink)](const QByteArray &bytes, const QAudioFormat &format) {
        if (!*converter || (*converter)->input() != format)
            *converter = std::make_unique<SampleConverter>(format);
        const QVector<float> samples = (*converter)->convert(bytes.constData(), bytes.size());
        if (!samples.isEmpty())
            sink(samples.constData(), samples.size());
    };
}

QVector<float> SampleConverter::convert(const char *data, qsizetype bytes)
{
    const int channels = std::max(1, m_input.channelCount());
    const int sampleBytes = std::max(1, m_input.bytesPerSample());
    const qsizetype frames = bytes / (channels * sampleBytes);
    QVector<float> mono(frames);
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sampleAt(data + (i * channels + c) * sampleBytes, m_input.sampleFormat());
        mono[i] = sum / float(channels);
    }
    const int rate = m_input.sampleRate() > 0 ? m_input.sampleRate() : wav::sampleRate;
    if (rate == wav::sampleRate)
        return mono;
    // Linear interpolation between the previous sample and the buffer.
    const double step = double(rate) / wav::sampleRate;
    QVector<float> out;
    out.reserve(qsizetype(double(frames) / step) + 2);
    if (!m_started && frames > 0) {
        m_last = mono[0];
        m_started = true;
    }
    // Positions: -1 is m_last, 0..frames-1 the buffer.
    double pos = m_position - 1.0;
    while (pos <= double(frames - 1)) {
        const auto i = qsizetype(std::floor(pos));
        const float a = i < 0 ? m_last : mono[i];
        const float b = i + 1 < frames ? mono[i + 1] : a;
        const float t = float(pos - std::floor(pos));
        out << a + (b - a) * t;
        pos += step;
    }
    m_position = pos - double(frames - 1);
    if (frames > 0)
        m_last = mono[frames - 1];
    return out;
}

AudioCapture::AudioCapture(QObject *parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("audio capture"));
    m_anchor = std::make_unique<QObject>();
    m_anchor->moveToThread(&m_thread);
    m_thread.start();
    // Connected now, so that the first start finds the server's answer there.
    SoundInputs::shared();
}

AudioCapture::~AudioCapture()
{
    stop();
    m_thread.quit();
    m_thread.wait();
    m_anchor.reset();
}

QString AudioCapture::failureText(Failure f)
{
    switch (f) {
    case Failure::NoMicrophone: return uiText("Микрофон недоступен");
    case Failure::Denied: return uiText("Нет доступа к микрофону — разрешите в Настройках");
    case Failure::File: return uiText("Не удалось создать файл записи");
    }
    return {};
}

QAudioFormat AudioCapture::targetFormat()
{
    QAudioFormat f;
    f.setSampleRate(wav::sampleRate);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Float);
    return f;
}

namespace {

// 16 kHz mono 16-bit when the device takes it, else what it prefers; invalid
// when the device gives no usable format.
QAudioFormat formatFor(const QAudioDevice &device)
{
    QAudioFormat wanted;
    wanted.setSampleRate(wav::sampleRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    const QAudioFormat native = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    if (native.sampleRate() <= 0 || native.channelCount() <= 0)
        return {};
    return native;
}

// The input of that name, when Qt lists it.
QAudioDevice inputNamed(const QByteArray &name)
{
    const auto inputs = QMediaDevices::audioInputs();
    const auto it = std::find_if(inputs.begin(), inputs.end(), [&](const QAudioDevice &d) { return d.id() == name; });
    return it == inputs.end() ? QAudioDevice() : *it;
}

// The server's default input; Qt's own choice while the server is not known.
QAudioDevice defaultInput()
{
    SoundInputs &server = SoundInputs::shared();
    if (server.waitKnown(1000)) {
        const QAudioDevice named = inputNamed(server.state().defaultName);
        if (!named.isNull())
            return named;
    }
    return QMediaDevices::defaultAudioInput();
}

} // namespace

std::optional<AudioCapture::Failure> AudioCapture::start(const std::optional<QString> &path)
{
    stop();
    const QAudioDevice device = defaultInput();
    if (device.isNull())
        return Failure::NoMicrophone;
    const QAudioFormat native = formatFor(device);
    if (!native.isValid())
        return Failure::NoMicrophone;
    if (auto failure = arm(path, native))
        return failure;
    bool started = false;
    QMetaObject::invokeMethod(
        m_anchor.get(), [&] { started = openSource(device); }, Qt::BlockingQueuedConnection);
    if (!started) {
        stop();
        return Failure::NoMicrophone;
    }
    // The server moves a stream whose source went away elsewhere; a recording
    // of this microphone ends instead. A new default input takes the
    // recording over.
    m_deviceId = device.id();
    if (!m_devices) {
        m_devices = new QMediaDevices(this);
        connect(m_devices, &QMediaDevices::audioInputsChanged, this, &AudioCapture::checkDevice);
        connect(&SoundInputs::shared(), &SoundInputs::changed, this, &AudioCapture::checkDevice);
        m_deviceCheck = new Timer(this);
        m_deviceCheck->setInterval(1000);
        connect(m_deviceCheck, &Timer::timeout, this, &AudioCapture::checkDevice);
    }
    m_deviceCheck->start();
    m_running = true;
    return std::nullopt;
}

bool AudioCapture::openSource(const QAudioDevice &device)
{
    m_source = new QAudioSource(device, m_native);
    m_source->setBufferSize(m_native.bytesForFrames(bufferFrames));
    m_sink = new TapDevice(this);
    QPointer<AudioCapture> self(this);
    QAudioSource *source = m_source;
    connect(m_source, &QAudioSource::stateChanged, m_source, [this, self, source](QAudio::State state) {
        if (!self || m_source != source)
            return;
        if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError)
            QMetaObject::invokeMethod(this, [this] { endByItself(uiText("Микрофон пропал — запись остановлена")); });
    });
    m_source->start(m_sink);
    return m_source->error() == QAudio::NoError;
}

void AudioCapture::closeSource()
{
    if (!m_source)
        return;
    QAudioSource *source = std::exchange(m_source, nullptr);
    source->stop();
    delete source;
    delete m_sink;
    m_sink = nullptr;
}

void AudioCapture::follow(const QAudioDevice &device)
{
    const QAudioFormat format = formatFor(device);
    if (!format.isValid())
        return;
    m_deviceId = device.id();
    // On the source's thread, between two of its buffers: the tap never sees
    // the old format with the new converter, and the main thread does not
    // wait for the server.
    QMetaObject::invokeMethod(
        m_anchor.get(), [this, device, format] {
            closeSource();
            m_native = format;
            {
                QMutexLocker lock(&m_lock);
                m_converter = std::make_shared<SampleConverter>(format);
            }
            const bool started = openSource(device);
            QMetaObject::invokeMethod(this, [this, started, name = device.description()] {
                if (!m_running)
                    return;
                if (started)
                    platform::log(QStringLiteral("запись: сменился микрофон — ") + name);
                else
                    endByItself(uiText("Микрофон пропал — запись остановлена"));
            });
        },
        Qt::QueuedConnection);
}

std::optional<AudioCapture::Failure> AudioCapture::arm(const std::optional<QString> &path, const QAudioFormat &format)
{
    std::shared_ptr<WavWriter> file;
    if (path) {
        file = std::make_shared<WavWriter>(*path);
        if (!file->isOpen()) {
            platform::log(QStringLiteral("запись: файл не создаётся — ") + file->errorString());
            return Failure::File;
        }
    }
    m_native = format;
    QMutexLocker lock(&m_lock);
    m_file = file;
    m_converter = std::make_shared<SampleConverter>(format);
    m_writing = true;
    m_endReported = false;
    return std::nullopt;
}

void AudioCapture::tap(const char *data, qsizetype bytes)
{
    std::shared_ptr<WavWriter> file;
    std::shared_ptr<SampleConverter> converter;
    {
        QMutexLocker lock(&m_lock);
        if (!m_writing)
            return;
        file = m_file;
        converter = m_converter;
    }
    if (onBuffer)
        onBuffer(QByteArray(data, bytes), m_native);
    if (!converter)
        return;
    const QVector<float> samples = converter->convert(data, bytes);
    if (file && !file->append(samples.constData(), samples.size()) && file->failed()) {
        const QString error = file->errorString();
        QMetaObject::invokeMethod(this, [this, error] {
            endByItself(uiText("Запись остановлена: не хватает места на диске"));
            Q_UNUSED(error);
        });
    }
    const float level = m_level.feed(samples.constData(), samples.size());
    const qint64 now = Clock::instance().monotonicMs();
    if (now - m_lastLevelMs > 50) {
        m_lastLevelMs = now;
        if (onLevel)
            onLevel(level);
    }
}

void AudioCapture::checkDevice()
{
    if (!isRunning())
        return;
    const SoundInputs::State server = SoundInputs::shared().state();
    const bool present = !inputNamed(m_deviceId).isNull() && (!server.known || server.names.contains(m_deviceId));
    if (!present) {
        endByItself(uiText("Микрофон пропал — запись остановлена"));
        return;
    }
    if (!server.known || server.defaultName == m_deviceId)
        return;
    const QAudioDevice preferred = inputNamed(server.defaultName);
    if (!preferred.isNull())
        follow(preferred);
}

void AudioCapture::endByItself(const QString &reason)
{
    if (m_endReported)
        return;
    m_endReported = true;
    platform::log(QStringLiteral("запись: ") + reason);
    stop();
    if (onEnded)
        onEnded(reason);
}

void AudioCapture::pause()
{
    {
        QMutexLocker lock(&m_lock);
        m_writing = false;
    }
    if (onLevel)
        onLevel(0);
}

void AudioCapture::resume()
{
    QMutexLocker lock(&m_lock);
    m_writing = m_converter != nullptr;
}

double AudioCapture::stop()
{
    if (m_deviceCheck)
        m_deviceCheck->stop();
    m_running = false;
    QMetaObject::invokeMethod(m_anchor.get(), [this] { closeSource(); }, Qt::BlockingQueuedConnection);
    std::shared_ptr<WavWriter> file;
    {
        QMutexLocker lock(&m_lock);
        file = std::move(m_file);
        m_file.reset();
        m_converter.reset();
        m_writing = false;
    }
    // A tap still running holds its own reference: the file closes after it.
    return file ? file->seconds() : 0;
}

} // namespace dunmar
