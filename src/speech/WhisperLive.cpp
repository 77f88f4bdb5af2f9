#include "speech/WhisperLive.h"

#include "platform/Timer.h"
#include "platform/nn/Spectrum.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace dunmar::speech {

namespace {

QString formOf(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

} // namespace

QList<Word> LocalAgreement::update(const QList<Word> &hypothesis)
{
    // Words that end before the confirmed end belong to text already confirmed.
    QList<Word> current;
    const double from = confirmedEnd();
    for (const Word &w : hypothesis)
        if (w.end > from + 0.01 || m_confirmed.isEmpty())
            current << w;
    qsizetype agreed = 0;
    while (agreed < current.size() && agreed < m_previous.size()
           && formOf(current[agreed].text) == formOf(m_previous[agreed].text))
        ++agreed;
    const QList<Word> newly = current.mid(0, agreed);
    m_confirmed += newly;
    m_previous = current.mid(agreed);
    return newly;
}

QList<Word> LocalAgreement::confirmAll()
{
    const QList<Word> newly = m_previous;
    m_confirmed += newly;
    m_previous.clear();
    return newly;
}

void LocalAgreement::settle(const QList<Word> &words)
{
    m_confirmed = words;
    m_previous.clear();
}

void LocalAgreement::reset()
{
    m_confirmed.clear();
    m_previous.clear();
}

WhisperLive::WhisperLive(std::shared_ptr<nn::WhisperEngine> engine, nn::WhisperOptions options, QObject *parent)
    : QObject(parent), m_engine(std::move(engine)), m_options(std::move(options)), m_fileOptions(m_options),
      m_timer(new Timer(this))
{
    // Live passes are short: one worker, one window, no fallbacks past 0.4.
    m_options.concurrentWorkers = 1;
    m_options.temperatureFallbacks = std::min(m_options.temperatureFallbacks, 2);
    connect(m_timer, &Timer::timeout, this, &WhisperLive::tick);
}

WhisperLive::~WhisperLive()
{
    dropPass();
}

void WhisperLive::dropPass()
{
    ++m_generation;
    m_passStop->store(true);
}

void WhisperLive::start()
{
    endFinishing();
    {
        std::lock_guard lock(m_audioLock);
        m_audio.clear();
    }
    m_agreement.reset();
    m_decodedUpTo = 0;
    m_passUpTo = 0;
    m_running = true;
    dropPass();
    m_timer->setInterval(m_passInterval);
    m_timer->start();
}

void WhisperLive::feed(const float *samples, qsizetype count)
{
    std::lock_guard lock(m_audioLock);
    m_audio.insert(m_audio.end(), samples, samples + count);
}

double WhisperLive::audioSeconds() const
{
    std::lock_guard lock(m_audioLock);
    return double(m_audio.size()) / nn::kSpeechSampleRate;
}

QString WhisperLive::volatileText() const
{
    QString out;
    for (const Word &w : m_agreement.tentative())
        out += w.text;
    return out.trimmed();
}

WhisperLive::Stretch WhisperLive::openStretch() const
{
    std::lock_guard lock(m_audioLock);
    Stretch s;
    std::size_t begin = std::min(m_audio.size(), std::size_t(m_agreement.confirmedEnd() * nn::kSpeechSampleRate));
    // Skip the silence before the next speech (keeping 0.2 s before it),
    // whether or not a recording was transcribed on this engine before.
    {
        const nn::EnergyVoiceActivity vad = speechActivity();
        const auto voice = vad.activity(m_audio.data() + begin, m_audio.size() - begin);
        const std::size_t frame = std::size_t(vad.frameSeconds * vad.sampleRate);
        std::size_t first = 0;
        while (first < voice.size() && !voice[first])
            ++first;
        const std::size_t skip = first * frame;
        begin += skip > 3200 ? skip - 3200 : 0;
        begin = std::min(begin, m_audio.size());
    }
    const std::size_t end = std::min(m_audio.size(), begin + m_engine->windowSamples());
    s.samples.assign(m_audio.begin() + std::ptrdiff_t(begin), m_audio.begin() + std::ptrdiff_t(end));
    s.start = double(begin) / nn::kSpeechSampleRate;
    s.end = double(end) / nn::kSpeechSampleRate;
    return s;
}

QList<Word> WhisperLive::decode(const nn::WhisperEngine &engine, const nn::WhisperOptions &options, const Stretch &stretch)
{
    QList<Word> words;
    if (stretch.samples.size() < std::size_t(nn::kSpeechSampleRate) / 4)
        return words;
    const nn::WhisperResult r = engine.decodeWindow(stretch.samples.data(), stretch.samples.size(), options);
    for (const auto &segment : r.segments) {
        if (!keepSegment(segment))
            continue;
        for (const auto &w : segment.words)
            words << Word{QString::fromStdString(w.text), stretch.start + w.start, stretch.start + w.end, std::nullopt};
    }
    return dropPromptEcho(words, QString::fromStdString(engine.tokenizer().decode(options.promptTokens, true)));
}

void WhisperLive::apply(const Stretch &stretch, const QList<Word> &words, bool final)
{
    m_decodedUpTo = stretch.end;
    m_agreement.update(words);
    // A stretch at the window's length that still disagrees would never move on.
    if (final || stretch.end - stretch.start >= m_engine->windowSamples() / double(nn::kSpeechSampleRate) - 0.01)
        m_agreement.confirmAll();
    Q_EMIT updated(m_agreement.confirmed(), volatileText());
}

void WhisperLive::passNow()
{
    const Stretch s = openStretch();
    apply(s, decode(*m_engine, m_options, s), false);
}

void WhisperLive::tick()
{
    if (!m_running)
        return;
    const double audio = audioSeconds();
    if (m_passBusy->load()) {
        if (fallenBehind(audio, m_passUpTo, m_maxLag)) {
            m_running = false;
            m_timer->stop();
            dropPass();
            Q_EMIT unavailable(unavailableCode, QStringLiteral("live recognition falls behind the recording"));
        }
        return;
    }
    if (audio <= m_decodedUpTo)
        return;
    const Stretch stretch = openStretch();
    m_passUpTo = stretch.end;
    m_passBusy->store(true);
    m_passStop = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = m_generation;
    QPointer<WhisperLive> self(this);
    auto busy = m_passBusy;
    // The pass owns what it reads: the engine stays alive and the recogniser may go meanwhile.
    auto engine = m_engine;
    auto stop = m_passStop;
    nn::WhisperOptions options = m_options;
    options.stop = stop.get();
    QThreadPool::globalInstance()->start([self, busy, stop, engine, options, stretch, generation] {
        QList<Word> words;
        QString failure;
        try {
            words = decode(*engine, options, stretch);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        busy->store(false); // here, not on the main thread: finish() waits for it there
        QMetaObject::invokeMethod(qApp, [self, stretch, words, failure, generation] {
            if (!self || self->m_generation != generation || !self->m_running)
                return;
            if (!failure.isEmpty()) {
                self->cancel();
                Q_EMIT self->unavailable(unavailableCode, failure);
                return;
            }
            self->apply(stretch, words, false);
        }, Qt::QueuedConnection);
    });
}

void WhisperLive::stopPasses()
{
    m_running = false;
    m_timer->stop();
    dropPass(); // the end reads the running pass's audio again
}

WhisperLive::Ending WhisperLive::ending() const
{
    Ending e;
    {
        std::lock_guard lock(m_audioLock);
        const double seconds = double(m_audio.size()) / nn::kSpeechSampleRate;
        if (seconds <= settleSeconds) {
            e.whole = true;
            e.stretch.samples = m_audio;
            e.stretch.end = seconds;
            return e;
        }
    }
    e.stretch = openStretch();
    return e;
}

QList<Word> WhisperLive::readEnding(nn::WhisperEngine &engine, const nn::WhisperOptions &fileOptions,
                                    const nn::WhisperOptions &passOptions, const Ending &ending)
{
    if (!ending.whole)
        return decode(engine, passOptions, ending.stretch);
    const std::vector<float> &audio = ending.stretch.samples;
    // The recording as file transcription's reader gives it: whole frames from start, at most length seconds.
    const SampleReader read = [&audio](const QString &, double length, double start) {
        const std::size_t from = std::size_t(std::max(0.0, start) * nn::kSpeechSampleRate);
        if (from >= audio.size())
            return QVector<float>();
        const std::size_t count = std::min(audio.size() - from, std::size_t(length * nn::kSpeechSampleRate));
        return QVector<float>(audio.begin() + std::ptrdiff_t(from), audio.begin() + std::ptrdiff_t(from + count));
    };
    return transcribeRecording(engine, fileOptions, QString(), ending.stretch.end, read);
}

void WhisperLive::applyEnding(const Ending &ending, const std::optional<QList<Word>> &words)
{
    if (!words) {
        // The end could not be read: what the passes heard stands.
        m_agreement.confirmAll();
        Q_EMIT updated(m_agreement.confirmed(), volatileText());
    } else if (ending.whole) {
        m_decodedUpTo = ending.stretch.end;
        m_agreement.settle(*words);
        Q_EMIT updated(m_agreement.confirmed(), volatileText());
    } else {
        apply(ending.stretch, *words, true);
    }
}

void WhisperLive::finish()
{
    if (!m_running)
        return;
    stopPasses();
    while (m_passBusy->load())
        QThread::yieldCurrentThread();
    const Ending e = ending();
    std::optional<QList<Word>> words;
    try {
        words = readEnding(*m_engine, m_fileOptions, m_options, e);
    } catch (const std::exception &) {
    }
    applyEnding(e, words);
}

void WhisperLive::finishInBackground()
{
    if (!m_running)
        return;
    stopPasses();
    m_finishing = true;
    // A pass still running was dropped: the agreement stays as it is now.
    auto e = std::make_shared<const Ending>(ending());
    m_passStop = std::make_shared<std::atomic<bool>>(false);
    auto stop = m_passStop;
    auto busy = m_passBusy;
    auto engine = m_engine;
    nn::WhisperOptions fileOptions = m_fileOptions;
    nn::WhisperOptions passOptions = m_options;
    fileOptions.stop = passOptions.stop = stop.get();
    const quint64 generation = m_generation;
    QPointer<WhisperLive> self(this);
    QThreadPool::globalInstance()->start([self, e, stop, busy, engine, fileOptions, passOptions, generation] {
        while (busy->load()) // the dropped pass ends at its next token
            QThread::msleep(1);
        std::optional<QList<Word>> words;
        try {
            words = readEnding(*engine, fileOptions, passOptions, *e);
        } catch (const std::exception &) {
        }
        if (stop->load())
            return;
        QMetaObject::invokeMethod(qApp, [self, e, words, generation] {
            if (!self || !self->m_finishing || self->m_generation != generation)
                return;
            self->m_finishing = false;
            self->applyEnding(*e, words);
            Q_EMIT self->finished();
        }, Qt::QueuedConnection);
    });
}

void WhisperLive::endFinishing()
{
    if (!m_finishing)
        return;
    m_finishing = false;
    dropPass();
    // On the next turn: whoever awaits the end goes on once the caller is done
    // (a cancel that has not yet put its own state in order).
    QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
}

void WhisperLive::cancel()
{
    m_running = false;
    m_timer->stop();
    dropPass();
    endFinishing();
}

} // namespace dunmar::speech
