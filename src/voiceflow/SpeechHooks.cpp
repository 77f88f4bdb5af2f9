#include "voiceflow/SpeechHooks.h"

#include "kit/Formatters.h"
#include "llm/Pending.h"
#include "speech/SpeechModels.h"
#include "voiceflow/VoiceFlow.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace dunmar {

namespace {

struct Transcribed
{
    QList<speech::Word> words;
    QString error;
    bool failed = false;
};

QCoro::Task<FileTranscript> transcribeWith(QPointer<SpeechModels> models, QString path, double duration,
                                                QStringList vocabulary, std::function<void(int)> progress)
{
    if (!models)
        co_return FileTranscript{{}, voiceFailure::empty()};
    models->vocabulary = vocabulary;
    const LoadedKit kit = co_await models->loadedKit();
    if (!kit.engine)
        co_return FileTranscript{{}, kit.error};
    const auto done = std::make_shared<Pending<Transcribed>>();
    const auto engine = kit.engine;
    const bool english = appLanguageIsEnglish();
    QThreadPool::globalInstance()->start([engine, path, duration, vocabulary, english, progress, done] {
        Transcribed out;
        try {
            out.words = speech::transcribeRecording(*engine, {path, duration, vocabulary, english}, speech::wavSampleReader(),
                                                    nullptr, [progress](int percent) {
                                                        QMetaObject::invokeMethod(
                                                            QCoreApplication::instance(),
                                                            [progress, percent] {
                                                                if (progress)
                                                                    progress(percent);
                                                            },
                                                            Qt::QueuedConnection);
                                                    });
        } catch (const std::exception &e) {
            out.failed = true;
            out.error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, out] { done->resolve(out); }, Qt::QueuedConnection);
    });
    const Transcribed result = co_await *done;
    if (result.failed)
        co_return FileTranscript{{}, result.error};
    co_return FileTranscript{result.words, std::nullopt};
}

} // namespace

void analyzeWaitingWhenReady(VoiceFlow *flow, SpeechModels *models)
{
    QObject::connect(models, &SpeechModels::whisperChanged, flow, [flow, models] {
        if (models->whisper().kind == SpeechModelState::Kind::Ready)
            flow->analyzeWaiting();
    });
    // A model that was ready from the start: what waited from an earlier session goes once the loop runs.
    QMetaObject::invokeMethod(flow, [flow] { flow->analyzeWaiting(); }, Qt::QueuedConnection);
}

void useSpeechModels(VoiceHooks &hooks, QPointer<SpeechModels> models)
{
    hooks.speechState = [models] { return models ? models->whisper() : SpeechModelState::missing(); };
    hooks.speechCellularOK = [models] { return models && models->cellularOK(); };
    hooks.speechBytes = [models] { return models ? models->whisperBytes() : std::nullopt; };
    hooks.transcribe = [models](QString path, double duration, QStringList vocabulary, std::function<void(int)> progress) {
        return transcribeWith(models, path, duration, vocabulary, progress);
    };
    hooks.downloadSpeech = [models]() -> QCoro::Task<> {
        if (models)
            co_await models->ensureWhisper(false);
    };
    hooks.diarize = [models](QString path, double duration) -> QCoro::Task<DiarizeResult> {
        if (!models)
            co_return DiarizeResult{DiarizeResult::Outcome::Failed, {}, QStringLiteral("нет модели голосов")};
        const DiarizeResult result = co_await models->diarize(path, duration);
        co_return result;
    };
    hooks.releaseSpeech = [models] {
        if (models)
            models->releaseKit();
    };
}

} // namespace dunmar
