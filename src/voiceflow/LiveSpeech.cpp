#include "voiceflow/LiveSpeech.h"

#include "kit/UiText.h"
#include "platform/media/WavFile.h"
#include "speech/SpeechModels.h"
#include "speech/WhisperLive.h"
#include "speech/WhisperTranscription.h"
#include "platform/nn/whisper/WhisperEngine.h"

#include <qcorosignal.h>
#include <qcorotask.h>

namespace dunmar {

QString LiveSpeech::unavailableText()
{
    return uiText("Распознавание речи недоступно");
}

std::optional<QList<LiveSegment>> LiveSpeech::fileSegments(nn::WhisperEngine &engine, const QString &path,
                                                            bool english)
{
    const std::optional<WavInfo> info = readWavInfo(path);
    if (!info || !info->isRecordingFormat())
        return std::nullopt;
    const double duration = double(info->frames) / double(info->sampleRate);
    const speech::SampleReader wav = speech::wavSampleReader();
    return fileSegments(engine, [&wav, &path](const QString &, double length, double start) { return wav(path, length, start); },
                        duration, {}, english);
}

std::optional<QList<LiveSegment>> LiveSpeech::fileSegments(nn::WhisperEngine &engine, const SampleReader &read,
                                                            double duration, const QStringList &words, bool english)
{
    QList<LiveSegment> out;
    try {
        for (const speech::Word &w : speech::transcribeRecording(engine, {QString(), duration, words, english}, read)) {
            const QString text = w.text.trimmed();
            if (!text.isEmpty())
                out << LiveSegment{w.start, w.end, text};
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return out;
}

LiveSpeech::LiveSpeech(QObject *parent) : QObject(parent) {}

LiveSpeech::~LiveSpeech()
{
    cancel();
}

bool LiveSpeech::running() const
{
    std::lock_guard lock(m_lock);
    return m_engine != nullptr;
}

QCoro::Task<std::optional<QString>> LiveSpeech::start(QStringList words)
{
    cancel();
    m_segments.clear();
    const quint64 session = ++m_session;
    if (!m_factory)
        co_return unavailableText();
    {
        std::lock_guard lock(m_lock);
        m_starting = true;
    }
    QPointer<LiveSpeech> self(this);
    std::unique_ptr<LiveEngine> made;
    {
        auto making = m_factory(words);
        made = co_await making;
    }
    if (!self || session != m_session)
        co_return unavailableText();
    if (!made) {
        dropPending();
        co_return unavailableText();
    }
    std::shared_ptr<LiveEngine> engine(std::move(made));
    engine->onUpdate = [self, session](const QList<LiveSegment> &segments, const QString &tail) {
        if (!self || session != self->m_session)
            return;
        self->m_segments = segments;
        if (self->onUpdate)
            self->onUpdate(segments, tail);
    };
    engine->onUnavailable = [self, session](const QString &reason) {
        if (!self || session != self->m_session)
            return;
        // The engine reports from inside its own code, and this function is
        // its member: both outlive the call, and go on the next turn.
        LiveSpeech *speech = self.data();
        const QString why = reason;
        std::shared_ptr<LiveEngine> reporting;
        {
            std::lock_guard lock(speech->m_lock);
            reporting = speech->m_engine;
        }
        speech->cancel();
        if (reporting)
            QMetaObject::invokeMethod(speech, [reporting] {}, Qt::QueuedConnection);
        if (speech->onUnavailable)
            speech->onUnavailable(why);
    };
    engine->start();
    {
        // Under the lock feed() takes: nothing newer goes in before the waiting audio.
        std::lock_guard lock(m_lock);
        m_engine = engine;
        m_starting = false;
        if (!m_pending.empty())
            engine->feed(m_pending.data(), qsizetype(m_pending.size()));
        std::vector<float>().swap(m_pending);
    }
    co_return std::nullopt;
}

void LiveSpeech::dropPending()
{
    std::lock_guard lock(m_lock);
    m_starting = false;
    std::vector<float>().swap(m_pending);
}

void LiveSpeech::feed(const float *samples, qsizetype count)
{
    std::shared_ptr<LiveEngine> engine;
    {
        std::lock_guard lock(m_lock);
        engine = m_engine;
        if (!engine && m_starting) {
            if (m_pending.size() + std::size_t(count) <= pendingLimit)
                m_pending.insert(m_pending.end(), samples, samples + count);
            return;
        }
    }
    if (engine)
        engine->feed(samples, count);
}

QCoro::Task<> LiveSpeech::finish()
{
    std::shared_ptr<LiveEngine> engine;
    {
        std::lock_guard lock(m_lock);
        engine = m_engine;
    }
    if (!engine)
        co_return;
    QPointer<LiveSpeech> self(this);
    co_await engine->finish();
    if (!self)
        co_return; // gone while the end was read
    std::lock_guard lock(m_lock);
    if (m_engine == engine)
        m_engine.reset();
}

void LiveSpeech::cancel()
{
    std::shared_ptr<LiveEngine> engine;
    {
        std::lock_guard lock(m_lock);
        engine = std::move(m_engine);
        m_starting = false;
        std::vector<float>().swap(m_pending);
    }
    if (engine)
        engine->cancel();
}

namespace {

// WhisperLive as the live engine: every confirmed word is one segment.
class WhisperLiveEngine : public LiveEngine
{
public:
    WhisperLiveEngine(std::shared_ptr<nn::WhisperEngine> engine, nn::WhisperOptions options)
        : m_live(std::make_unique<speech::WhisperLive>(std::move(engine), std::move(options)))
    {
        QObject::connect(m_live.get(), &speech::WhisperLive::updated, m_live.get(),
                         [this](const QList<speech::Word> &confirmed, const QString &tail) {
                             QList<LiveSegment> segments;
                             segments.reserve(confirmed.size());
                             for (const speech::Word &w : confirmed)
                                 segments.append({w.start, w.end, w.text.trimmed()});
                             if (onUpdate)
                                 onUpdate(segments, tail);
                         });
        QObject::connect(m_live.get(), &speech::WhisperLive::unavailable, m_live.get(),
                         [this](int, const QString &reason) {
                             if (onUnavailable)
                                 onUnavailable(reason);
                         });
    }

    void start() override { m_live->start(); }
    void feed(const float *samples, qsizetype count) override { m_live->feed(samples, count); }
    // The end is read on a worker; the main thread goes on meanwhile.
    QCoro::Task<> finish() override
    {
        m_live->finishInBackground();
        if (m_live->finishing())
            co_await qCoro(m_live.get(), &speech::WhisperLive::finished);
    }
    void cancel() override { m_live->cancel(); }

private:
    std::unique_ptr<speech::WhisperLive> m_live;
};

} // namespace

LiveSpeech::Factory whisperLiveFactory(QPointer<SpeechModels> models, std::function<bool()> english)
{
    return [models, english](QStringList words) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
        if (!models || models->whisper().kind != SpeechModelState::Kind::Ready)
            co_return std::unique_ptr<LiveEngine>();
        const LoadedKit kit = co_await models->loadedKit();
        if (!kit.engine)
            co_return std::unique_ptr<LiveEngine>();
        nn::WhisperOptions options = speech::whisperOptions(*kit.engine, words, english && english());
        std::unique_ptr<LiveEngine> engine = std::make_unique<WhisperLiveEngine>(kit.engine, std::move(options));
        co_return engine;
    };
}

} // namespace dunmar
