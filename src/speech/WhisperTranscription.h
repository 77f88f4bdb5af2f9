#pragma once

#include "platform/nn/whisper/WhisperEngine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace dunmar::nn {
class Tokenizer;
}

namespace dunmar::speech {

// One transcribed word on the recording's time line (the turn builder's
// word): the text as the engine gave it, seconds from the start of the file,
// and the speaker once the turn builder assigns one.
struct Word
{
    QString text;
    double start = 0;
    double end = 0;
    std::optional<int> speaker;

    bool operator==(const Word &) const = default;
};

// The fixed values of file transcription.
namespace transcription {
inline constexpr double windowSeconds = 120;
inline constexpr qsizetype smallestWindow = 8000;     // samples: windows of this many or fewer are skipped
inline constexpr int promptTokenLimit = 120;
inline constexpr float noSpeechLimit = 0.6f;
inline constexpr float logProbLimit = -0.7f;
// The stock phrases of subtitle credits that the model hallucinates over
// silence; the nickname and the site are the ones seen most in Russian subtitles.
extern const QStringList creditPhrases;
} // namespace transcription

// Raises quiet speech towards a common level (frames of 320 samples, target
// 0.063, gain 1 to 16, falling fast and rising slowly), soft-clipped by tanh.
QVector<float> levelSpeechLoudness(const QVector<float> &samples);

// Collapses phrases of 1 to 4 words repeated 3 or more times in a row to their first copy.
QList<Word> dropRepeatLoops(const QList<Word> &words);

// Drops the vocabulary prompt written back as if heard: a run of 3 or more
// words that follows the prompt's own words in order (by letters, in lower case).
QList<Word> dropPromptEcho(const QList<Word> &words, const QString &prompt);

// The energy voice-activity detector of recordings and live passes: frames
// of 0.1 s, speech above an RMS of 0.004.
nn::EnergyVoiceActivity speechActivity();

// Whether a segment carries usable speech.
bool keepSegment(const nn::WhisperSegment &segment);

// The user's vocabulary as prompt tokens: " w1, w2." encoded, tokens below
// the first special token only, at most 120.
std::vector<int> vocabularyPrompt(const nn::Tokenizer *tokenizer, const nn::WhisperTokens &tokens, const QStringList &vocabulary);

// The decoding options of file transcription.
nn::WhisperOptions whisperOptions(const nn::WhisperEngine &engine, const QStringList &vocabulary, bool englishApp);

// The percentage reported after a window: the new start over the duration
// (the start itself for a duration of 1 s or less), capped at 100, truncated.
int transcriptionPercent(double nextStart, double duration);

// What transcription with progress uses of the voice flow's processing steps.
class TranscriptionSteps
{
public:
    virtual ~TranscriptionSteps() = default;
    virtual bool isEmpty() const = 0;
    virtual bool firstStepActive() const = 0;
    virtual void setStepDetail(int index, const QString &detail) = 0;
    virtual void stepProgress() = 0;
};

// After a window: "<percent>%" into step 0 and the steps recomputed, only
// while the owner exists (not null), has steps and its first one is active.
void reportTranscriptionProgress(TranscriptionSteps *steps, int percent);

// A window of a recording: samples of the first channel from `start` for at
// most `length` seconds (fewer at the end, none past it or when unreadable).
using SampleReader = std::function<QVector<float>(const QString &path, double length, double start)>;
SampleReader wavSampleReader();

struct TranscriptionRequest
{
    QString path;
    double duration = 0;           // 0.1 or less: unknown, only the first window is read
    QStringList vocabulary;
    bool englishApp = false;
};

// Installs the energy voice-activity detector on the engine, reads the file
// in windows of 120 s, levels, transcribes, filters the
// segments and returns the words without loops. Throws nn::Error for an
// engine failure and TranscriptionCancelled when `cancel` is set at a window
// boundary. `progress` gets the percentage after each window.
class TranscriptionCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "transcription cancelled"; }
};

QList<Word> transcribeRecording(nn::WhisperEngine &engine, const TranscriptionRequest &request,
                                const SampleReader &read = wavSampleReader(), const std::atomic<bool> *cancel = nullptr,
                                const std::function<void(int percent)> &progress = {});

// The same with decoding options of the caller's (whisperOptions' for the
// same words and language give transcribeRecording's very words).
QList<Word> transcribeRecording(nn::WhisperEngine &engine, const nn::WhisperOptions &options, const QString &path,
                                double duration, const SampleReader &read, const std::atomic<bool> *cancel = nullptr,
                                const std::function<void(int percent)> &progress = {});

} // namespace dunmar::speech
