#include "chatmedia/VoiceTranscribe.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/AudioDuration.h"
#include "platform/media/WavFile.h"
#include "speech/SpeechModels.h"
#include "speech/TranscriptCleanup.h"
#include "speech/WhisperTranscription.h"
#include "voiceflow/LiveSpeech.h"

#include <QtConcurrent>
#include <qcorofuture.h>

#include <cmath>

namespace dunmar::chatmedia {

namespace {

// When the file's length cannot be read.
constexpr double assumedSeconds = 60;

// Windows of a file's sound through one decoder, read forwards; a window
// before the last one read starts the decoder again.
LiveSpeech::SampleReader decodedReader(const QString &path)
{
    struct State {
        std::unique_ptr<AudioDecoder> decoder;
        qint64 position = 0;
    };
    auto state = std::make_shared<State>();
    return [state, path](const QString &, double length, double start) -> QVector<float> {
        const qint64 from = std::llround(start * wav::sampleRate);
        if (!state->decoder || from < state->position) {
            state->decoder = std::make_unique<AudioDecoder>(path);
            state->position = 0;
        }
        if (state->decoder->failure() != AudioDecoder::Failure::None)
            return {};
        while (state->position < from) {
            const QVector<float> skipped = state->decoder->read(std::min<qint64>(from - state->position, 1 << 16));
            if (skipped.isEmpty())
                return {};
            state->position += skipped.size();
        }
        QVector<float> window = state->decoder->read(qsizetype(std::llround(length * wav::sampleRate)));
        state->position += window.size();
        return window;
    };
}

QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    return text.mid(b, e - b);
}

} // namespace

std::optional<QString> transcribeVoiceFile(nn::WhisperEngine &engine, const QString &path,
                                           const VoiceTranscribeSettings &settings)
{
    // A circle without a sound track, or no sound at all: nothing to read.
    if (AudioDecoder(path).failure() != AudioDecoder::Failure::None)
        return std::nullopt;
    const double duration = audioFileDuration(path).value_or(assumedSeconds);

    QString text;
    if (const auto pieces = LiveSpeech::fileSegments(engine, decodedReader(path), duration, settings.vocabulary,
                                                     settings.english)) {
        QStringList words;
        for (const LiveSegment &piece : *pieces)
            words << piece.text;
        text = words.join(u' ').trimmed();
    }
    if (text.isEmpty()) {
        try {
            QString joined;
            for (const speech::Word &w : speech::transcribeRecording(engine, {path, duration, {}, settings.english},
                                                                     decodedReader(path)))
                joined += w.text;
            text = trimmedOfSpacesAndTabs(joined);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QString cleaned = cleanTranscript(text, settings.fillers, settings.removeFillers).text;
    if (cleaned.trimmed().isEmpty())
        return std::nullopt;
    return cleaned;
}

QCoro::Task<std::optional<QString>> transcribeVoiceMessage(QString path, QPointer<SpeechModels> models,
                                                           VoiceTranscribeSettings settings)
{
    if (!models || models->whisper().kind != SpeechModelState::Kind::Ready)
        co_return std::nullopt;
    const LoadedKit kit = co_await models->loadedKit();
    if (!kit.engine)
        co_return std::nullopt;
    QFuture<std::optional<QString>> reading = QtConcurrent::run(
        [engine = kit.engine, path, settings] { return transcribeVoiceFile(*engine, path, settings); });
    co_await reading;
    co_return reading.result();
}

} // namespace dunmar::chatmedia
