#pragma once

#include "platform/nn/whisper/WhisperModel.h"
#include "platform/nn/whisper/WhisperTokens.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace dunmar::nn {

class Tokenizer;

// How one recording is decoded.
struct WhisperOptions
{
    bool translate = false;
    std::string language = "en";             // no detection: the caller names it
    float temperature = 0;
    float temperatureIncrement = 0.2f;
    int temperatureFallbacks = 5;
    int sampleLength = 224;                  // tokens per window at most
    int topK = 5;                            // when sampling
    bool usePrefillPrompt = true;            // start with language and task tokens
    bool skipSpecialTokens = true;           // in segment texts
    bool timestamps = true;
    bool wordTimestamps = true;
    double windowClipTime = 1.0;             // the last second of a window may not start a segment
    std::vector<int> promptTokens;           // after <|startofprev|>
    bool suppressBlank = false;
    std::optional<float> compressionRatioThreshold = 2.4f;
    std::optional<float> logProbThreshold = -1.0f;
    std::optional<float> firstTokenLogProbThreshold = -1.5f;
    std::optional<float> noSpeechThreshold = 0.6f;
    int concurrentWorkers = 2;
    bool chunkByVoiceActivity = true;
    std::uint32_t seed = 0x5eed;
    // While set, a pass ends at its next token and no fallback follows: a
    // caller that no longer wants the result stops it (the live text's pass
    // once the recording ends or falls behind).
    const std::atomic<bool> *stop = nullptr;
};

// Voice activity by energy: frames of frameSeconds whose RMS is above the
// threshold are speech.
struct EnergyVoiceActivity
{
    int sampleRate = 16000;
    double frameSeconds = 0.1;
    double frameOverlap = 0;
    float threshold = 0.004f;
    double partingPauseSeconds = 0.2;

    std::vector<bool> activity(const float *samples, std::size_t count) const;
    // Stretches of at most maxSamples, each cut in the middle of the last
    // pause of partingPauseSeconds or more in its later half, else of the
    // longest pause there, else at the limit; the later the cut, the fewer
    // windows to encode. Stretches without speech are left out. Pairs of
    // [begin, end) samples.
    std::vector<std::pair<std::size_t, std::size_t>> chunks(const float *samples, std::size_t count, std::size_t maxSamples) const;
};

struct WhisperWord
{
    std::string text;     // as decoded, leading space included
    float start = 0;      // seconds from the start of the samples given
    float end = 0;
    float probability = 0;
};

struct WhisperSegment
{
    std::string text;
    float start = 0;
    float end = 0;
    std::vector<int> tokens;
    float avgLogProb = 0;
    float noSpeechProb = 0;
    float compressionRatio = 0;
    float temperature = 0;
    std::vector<WhisperWord> words;
};

struct WhisperResult
{
    std::vector<WhisperSegment> segments;
    std::string text;
};

// The speech-to-text engine: the network, its tokeniser and the decoding
// loop (timestamp rules, temperature fallback, segments, word times from the
// cross-attention of the alignment heads).
class WhisperEngine
{
public:
    // int8 products unless told otherwise (WhisperModel.h).
    static std::unique_ptr<WhisperEngine> openFolder(const std::string &folder,
                                                     WhisperProducts products = WhisperProducts::Int8); // throws Error
    WhisperEngine(std::unique_ptr<WhisperModel> model, std::unique_ptr<Tokenizer> tokenizer);
    ~WhisperEngine();

    const WhisperModel &model() const { return *m_model; }
    const Tokenizer &tokenizer() const { return *m_tokenizer; }
    const WhisperTokens &tokens() const { return m_tokens; }
    std::size_t windowSamples() const;

    void setVoiceActivity(std::optional<EnergyVoiceActivity> vad) { m_vad = vad; }
    const std::optional<EnergyVoiceActivity> &voiceActivity() const { return m_vad; }

    // 16 kHz mono samples of any length; results per chunk, times from the
    // start of `samples`. `cancel` is checked between windows.
    std::vector<WhisperResult> transcribe(const float *samples, std::size_t count, const WhisperOptions &options,
                                          const std::atomic<bool> *cancel = nullptr) const;

    // One pass over at most one window (tests and streaming): segments with
    // times from the start of `samples`, and where decoding stopped (seconds).
    WhisperResult decodeWindow(const float *samples, std::size_t count, const WhisperOptions &options,
                               double *consumedSeconds = nullptr) const;

private:
    struct Pass;
    Pass sample(const WhisperModel::State &base, const std::vector<float> &prefixLogits, float noSpeech,
                const WhisperOptions &options, float temperature, int audioFrames) const;
    void suppress(std::vector<float> &logits, const std::vector<int> &sampled, const WhisperOptions &options,
                  int audioFrames) const;
    std::vector<WhisperWord> alignWords(const std::vector<int> &tokens, const std::vector<float> &probs,
                                        const std::vector<float> &rows, int audioFrames) const;
    WhisperResult decodeSpan(const float *samples, std::size_t count, const WhisperOptions &options,
                             const std::atomic<bool> *cancel) const;

    std::unique_ptr<WhisperModel> m_model;
    std::unique_ptr<Tokenizer> m_tokenizer;
    WhisperTokens m_tokens;
    std::optional<EnergyVoiceActivity> m_vad;
};

// len(text) / len(zlib(text)): high for text that repeats itself.
float compressionRatio(const std::string &text);

// A draw among the k largest logits weighted by softmax(logit / temperature);
// the largest logit at temperature 0. A logit of −∞ is never drawn.
int sampleTopK(const std::vector<float> &logits, int k, float temperature, std::mt19937 &rng);

// Monotonic alignment of rows (tokens) to columns (frames) minimising the
// summed cost: the path as (row, column) pairs from (0, 0) to the end.
std::vector<std::pair<int, int>> dynamicTimeWarp(const std::vector<float> &cost, int rows, int cols);

} // namespace dunmar::nn
