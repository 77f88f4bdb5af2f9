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

void LocalAgreement::reset()
{
    m_confirmed.clear();
    m_previous.clear();
}

WhisperLive::WhisperLive(std::shared_ptr<nn::WhisperEngine> engine, nn::WhisperOptions options, QObject *parent)
    : QObject(parent), m_engine(std::move(engine)), m_options(std::move(options)), m_timer(new Timer(this))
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
    return words;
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

void WhisperLive::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer->stop();
    dropPass(); // the final pass below reads the whole stretch again
    while (m_passBusy->load())
        QThread::yieldCurrentThread();
    const Stretch s = openStretch();
    apply(s, decode(*m_engine, m_options, s), true);
}

void WhisperLive::cancel()
{
    m_running = false;
    m_timer->stop();
    dropPass();
}

} // namespace dunmar::speech
