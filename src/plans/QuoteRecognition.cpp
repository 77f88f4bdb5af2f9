#include "plans/QuoteRecognition.h"

#include "speech/SpeechModels.h"
#include "voiceflow/LiveSpeech.h"

namespace dunmar {

quoteLocator::Recogniser whisperQuoteRecogniser(std::shared_ptr<nn::WhisperEngine> engine, bool english)
{
    return [engine = std::move(engine), english](const QString &path) -> std::optional<QList<quoteLocator::Segment>> {
        const std::optional<QList<LiveSegment>> pieces = LiveSpeech::fileSegments(*engine, path, english);
        if (!pieces)
            return std::nullopt;
        QList<quoteLocator::Segment> out;
        out.reserve(pieces->size());
        for (const LiveSegment &p : *pieces)
            out << quoteLocator::Segment{p.text, p.start, p.end};
        return out;
    };
}

TaskSourceModel::RecogniserSource quoteRecogniserSource(QPointer<SpeechModels> models, std::function<bool()> english)
{
    return [models, english]() -> QCoro::Task<quoteLocator::Recogniser> {
        if (!models || models->whisper().kind != SpeechModelState::Kind::Ready)
            co_return quoteLocator::Recogniser();
        const LoadedKit kit = co_await models->loadedKit();
        if (!kit.engine)
            co_return quoteLocator::Recogniser();
        co_return whisperQuoteRecogniser(kit.engine, english && english());
    };
}

} // namespace dunmar
