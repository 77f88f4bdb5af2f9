#include "voiceflow/CommandSpeech.h"

#include "platform/Log.h"
#include "speech/SpeechModels.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <vector>

namespace dunmar {

// One capture: its token, the microphone, the live engine once loaded, and
// the audio that waits for it.
struct CommandSpeech::Run {
    quint64 token = 0;
    std::unique_ptr<QObject> anchor = std::make_unique<QObject>(); // main thread: where levels land
    std::unique_ptr<AudioCapture> capture;
    std::unique_ptr<LiveSpeech> live;
    QString lastText;
    LevelSink level;
    ResultSink result;

    QMutex lock; // guards the three below against the capture thread
    bool engineReady = false;
    bool ended = false;
    std::vector<float> waiting;

    // Capture thread: the level of every 1024 frames.
    double levelSum = 0;
    qsizetype levelCount = 0;

    ~Run()
    {
        if (capture)
            capture->stop();
        if (live)
            live->cancel();
    }
};

CommandSpeech::CommandSpeech(std::function<bool()> ready, Engines engines, StartCapture startCapture)
    : m_ready(std::move(ready)), m_engines(std::move(engines)), m_startCapture(std::move(startCapture))
{
    if (!m_startCapture)
        m_startCapture = [](AudioCapture &capture) { return capture.start(); };
}

CommandSpeech::~CommandSpeech()
{
    end();
}

std::shared_ptr<CommandRecogniser> CommandSpeech::forModels(QPointer<SpeechModels> models)
{
    auto ready = [models] { return models && models->whisper().kind == SpeechModelState::Kind::Ready; };
    Engines engines = [models](bool english) { return whisperLiveFactory(models, [english] { return english; }); };
    auto speech = std::make_shared<CommandSpeech>(std::move(ready), std::move(engines));
    speech->setModelOffer(
        [models]() -> std::optional<SpeechModelOffer> {
            if (!models || models->whisper().kind == SpeechModelState::Kind::Ready)
                return std::nullopt;
            const SpeechModelState state = models->whisper();
            return speechModelOffer(state.kind == SpeechModelState::Kind::Failed ? state.message : QString(),
                                    models->whisperBytes());
        },
        [models] {
            if (models)
                QCoro::connect(models->ensureWhisper(false), models.data(), [] {});
        });
    return speech;
}

bool CommandSpeech::available(const QString &) const
{
    return m_ready && m_ready();
}

AudioCapture *CommandSpeech::capture() const
{
    return m_run ? m_run->capture.get() : nullptr;
}

QCoro::Task<std::optional<CommandRecogniser::Failure>> CommandSpeech::start(quint64 token, QString locale,
                                                                            QStringList hints, LevelSink level,
                                                                            ResultSink result)
{
    if (!available(locale))
        co_return Failure{Failure::Kind::Unavailable, {}};
    end(); // a newer start takes the microphone over
    auto run = std::make_shared<Run>();
    run->token = token;
    run->level = std::move(level);
    run->result = std::move(result);
    run->capture = std::make_unique<AudioCapture>();
    std::weak_ptr<Run> weak = run;
    QPointer<QObject> anchor = run->anchor.get();
    run->capture->onBuffer = convertingBuffers([weak, anchor](const float *samples, qsizetype count) {
        const std::shared_ptr<Run> r = weak.lock();
        if (!r)
            return;
        for (qsizetype i = 0; i < count; ++i) {
            r->levelSum += double(samples[i]) * double(samples[i]);
            if (++r->levelCount == levelFrames) {
                const float value = commandInputLevel(r->levelSum, levelFrames);
                r->levelSum = 0;
                r->levelCount = 0;
                QMetaObject::invokeMethod(anchor.data(), [weak, value] {
                    if (const auto main = weak.lock(); main && main->level)
                        main->level(value);
                }, Qt::QueuedConnection);
            }
        }
        QMutexLocker locker(&r->lock);
        if (r->ended)
            return;
        if (r->engineReady)
            r->live->feed(samples, count);
        else
            r->waiting.insert(r->waiting.end(), samples, samples + count);
    });
    if (const auto failure = m_startCapture(*run->capture))
        co_return Failure{Failure::Kind::Busy, AudioCapture::failureText(*failure)};
    m_run = run;

    // The engine loads while the microphone already captures.
    run->live = std::make_unique<LiveSpeech>();
    run->live->setFactory(m_engines(locale.startsWith(QStringLiteral("en"))));
    run->live->onUpdate = [weak](const QList<LiveSegment> &segments, const QString &tail) {
        const auto r = weak.lock();
        if (!r)
            return;
        QStringList words;
        for (const LiveSegment &s : segments)
            if (!s.text.trimmed().isEmpty())
                words << s.text.trimmed();
        if (!tail.trimmed().isEmpty())
            words << tail.trimmed();
        const QString text = words.join(u' ').simplified();
        if (text == r->lastText)
            return;
        r->lastText = text;
        if (r->result)
            r->result({text, false, false});
    };
    run->live->onUnavailable = [weak](const QString &reason) {
        platform::log(QStringLiteral("команда голосом: распознавание остановлено — ") + reason);
        if (const auto r = weak.lock(); r && r->result)
            r->result({std::nullopt, false, true});
    };
    [](std::weak_ptr<Run> weak, QStringList hints) -> QCoro::Task<> {
        std::optional<QString> unavailable;
        {
            const auto r = weak.lock();
            if (!r)
                co_return;
            auto starting = r->live->start(std::move(hints));
            unavailable = co_await starting;
        }
        const auto r = weak.lock();
        if (!r)
            co_return;
        if (unavailable) {
            platform::log(QStringLiteral("команда голосом: распознавание не началось — ") + *unavailable);
            if (r->result)
                r->result({std::nullopt, false, true});
            co_return;
        }
        // The waiting audio goes in first, under the lock the capture feeds under.
        QMutexLocker locker(&r->lock);
        if (!r->waiting.empty())
            r->live->feed(r->waiting.data(), qsizetype(r->waiting.size()));
        r->waiting = {};
        r->engineReady = true;
    }(weak, std::move(hints));
    co_return std::nullopt;
}

bool CommandSpeech::loading(quint64 token) const
{
    if (!m_run || m_run->token != token)
        return false;
    QMutexLocker locker(&m_run->lock);
    return !m_run->engineReady && !m_run->ended;
}

bool CommandSpeech::settle(quint64 token)
{
    if (!m_run || m_run->token != token)
        return false;
    const std::shared_ptr<Run> run = m_run;
    {
        QMutexLocker locker(&run->lock);
        // Without a loaded engine no pass has run: nothing more will come.
        if (!run->engineReady || run->ended)
            return false;
        run->ended = true;
    }
    run->capture->stop();
    [](std::weak_ptr<Run> weak) -> QCoro::Task<> {
        {
            const auto r = weak.lock();
            if (!r)
                co_return;
            auto finishing = r->live->finish();
            co_await finishing;
        }
        if (const auto r = weak.lock(); r && r->result)
            r->result({r->lastText, true, false});
    }(run);
    return true;
}

void CommandSpeech::stop(quint64 token, bool)
{
    if (m_run && m_run->token == token)
        end();
}

void CommandSpeech::end()
{
    std::shared_ptr<Run> run = std::move(m_run);
    if (!run)
        return;
    run->capture->stop();
    {
        QMutexLocker locker(&run->lock);
        run->ended = true;
        run->waiting.clear();
    }
    run->live->cancel();
}

} // namespace dunmar
