#include "platform/nn/whisper/WhisperEngine.h"

#include "platform/nn/Error.h"
#include "platform/nn/Spectrum.h"
#include "platform/nn/Tokenizer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

namespace dunmar::nn {

namespace {

constexpr float kNegInf = -std::numeric_limits<float>::infinity();
constexpr double kSecondsPerFrame = 0.01;  // one mel frame
constexpr double kSecondsPerState = 0.02;  // one encoder state

std::size_t sz(long v) { return std::size_t(v); }

void logSoftmax(const std::vector<float> &logits, std::vector<float> &out)
{
    const float top = *std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (float v : logits)
        if (v != kNegInf)
            sum += std::exp(double(v - top));
    const float lse = top + float(std::log(sum));
    out.resize(logits.size());
    for (std::size_t i = 0; i < logits.size(); ++i)
        out[i] = logits[i] - lse;
}

bool isPunctuation(const std::string &text)
{
    if (text.empty())
        return true;
    for (unsigned char c : text)
        if (c >= 0x80 || std::isalnum(c))
            return false;
    return text.find(' ') == std::string::npos;
}

} // namespace

float compressionRatio(const std::string &text)
{
    if (text.empty())
        return 0;
    uLongf size = compressBound(uLong(text.size()));
    std::vector<Bytef> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef *>(text.data()), uLong(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK
        || size == 0)
        return 0;
    return float(text.size()) / float(size);
}

int sampleTopK(const std::vector<float> &logits, int k, float temperature, std::mt19937 &rng)
{
    if (temperature <= 0)
        return int(std::max_element(logits.begin(), logits.end()) - logits.begin());
    std::vector<int> order(logits.size());
    std::iota(order.begin(), order.end(), 0);
    k = std::max(1, std::min(k, int(order.size())));
    std::partial_sort(order.begin(), order.begin() + k, order.end(),
                      [&](int a, int b) { return logits[sz(a)] > logits[sz(b)]; });
    std::vector<double> weights;
    for (int i = 0; i < k; ++i)
        weights.push_back(logits[sz(order[sz(i)])] == kNegInf
                              ? 0.0 : std::exp(double(logits[sz(order[sz(i)])] - logits[sz(order[0])]) / temperature));
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    return order[sz(pick(rng))];
}

std::vector<std::pair<int, int>> dynamicTimeWarp(const std::vector<float> &cost, int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return {};
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> acc(sz(rows + 1) * sz(cols + 1), inf);
    std::vector<std::uint8_t> from(sz(rows + 1) * sz(cols + 1), 0);
    const auto at = [&](int i, int j) -> double & { return acc[sz(i) * sz(cols + 1) + sz(j)]; };
    at(0, 0) = 0;
    for (int j = 1; j <= cols; ++j)
        for (int i = 1; i <= rows; ++i) {
            const double diag = at(i - 1, j - 1), up = at(i - 1, j), left = at(i, j - 1);
            double best = diag;
            std::uint8_t step = 0;
            if (up < best) { best = up; step = 1; }
            if (left < best) { best = left; step = 2; }
            at(i, j) = cost[sz(i - 1) * sz(cols) + sz(j - 1)] + best;
            from[sz(i) * sz(cols + 1) + sz(j)] = step;
        }
    std::vector<std::pair<int, int>> path;
    int i = rows, j = cols;
    while (i > 0 && j > 0) {
        path.emplace_back(i - 1, j - 1);
        const std::uint8_t step = from[sz(i) * sz(cols + 1) + sz(j)];
        if (step == 0) { --i; --j; }
        else if (step == 1) --i;
        else --j;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<bool> EnergyVoiceActivity::activity(const float *samples, std::size_t count) const
{
    const std::size_t frame = std::max<std::size_t>(1, std::size_t(sampleRate * frameSeconds));
    const std::size_t step = std::max<std::size_t>(1, std::size_t(double(frame) * (1 - std::clamp(frameOverlap, 0.0, 0.9))));
    std::vector<bool> out;
    for (std::size_t at = 0; at < count; at += step) {
        const std::size_t end = std::min(count, at + frame);
        double sum = 0;
        for (std::size_t i = at; i < end; ++i)
            sum += double(samples[i]) * samples[i];
        out.push_back(std::sqrt(sum / double(end - at)) > threshold);
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> EnergyVoiceActivity::chunks(const float *samples, std::size_t count,
                                                                              std::size_t maxSamples) const
{
    const std::vector<bool> voice = activity(samples, count);
    const std::size_t frame = std::max<std::size_t>(1, std::size_t(sampleRate * frameSeconds));
    const std::size_t step = std::max<std::size_t>(1, std::size_t(double(frame) * (1 - std::clamp(frameOverlap, 0.0, 0.9))));
    const auto frameOf = [&](std::size_t s) { return std::min(voice.size(), s / step); };
    const auto hasVoice = [&](std::size_t b, std::size_t e) {
        for (std::size_t f = frameOf(b); f < std::min(voice.size(), (e + step - 1) / step); ++f)
            if (voice[f])
                return true;
        return false;
    };
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t begin = 0;
    while (begin < count) {
        std::size_t end = std::min(count, begin + maxSamples);
        if (end < count) {
            // In the later half of the stretch: the last pause long enough to
            // part turns, else the longest; cut in its middle.
            const std::size_t parting = std::max<std::size_t>(1, std::size_t(std::lround(partingPauseSeconds / frameSeconds)));
            std::size_t longest = 0, longestMid = end, lastParting = end;
            const std::size_t first = frameOf(begin + maxSamples / 2), last = frameOf(end);
            for (std::size_t f = first; f < last;) {
                if (voice[f]) {
                    ++f;
                    continue;
                }
                const std::size_t runStart = f;
                while (f < last && !voice[f])
                    ++f;
                const std::size_t run = f - runStart, mid = (runStart * step + f * step) / 2;
                if (run > longest) {
                    longest = run;
                    longestMid = mid;
                }
                if (run >= parting)
                    lastParting = mid;
            }
            const std::size_t cut = lastParting != end ? lastParting : longestMid;
            if (longest > 0 && cut > begin && cut < end)
                end = cut;
        }
        if (hasVoice(begin, end))
            out.emplace_back(begin, end);
        begin = end;
    }
    return out;
}

struct WhisperEngine::Pass
{
    std::vector<int> tokens;       // sampled, the final end of text left out
    std::vector<float> probs;      // each token's probability
    std::vector<float> rows;       // per sampled token, the alignment rows that predicted it
    float sumLogProb = 0;
    float firstLogProb = 0;
    float avgLogProb = 0;
    float noSpeech = 0;
    float compression = 0;
    float temperature = 0;
    std::string text;
};

std::unique_ptr<WhisperEngine> WhisperEngine::openFolder(const std::string &folder, WhisperProducts products)
{
    auto model = WhisperModel::openFolder(folder, products);
    return std::make_unique<WhisperEngine>(std::move(model), Tokenizer::fromFile(folder + "/tokenizer.json"));
}

WhisperEngine::WhisperEngine(std::unique_ptr<WhisperModel> model, std::unique_ptr<Tokenizer> tokenizer)
    : m_model(std::move(model)), m_tokenizer(std::move(tokenizer))
{
    m_tokens = WhisperTokens::of(*m_tokenizer);
    const int vocab = m_model->config().vocabSize;
    if (m_tokens.timestampBegin >= vocab || m_tokens.endOfText >= vocab)
        throw Error("tokenizer.json does not fit the model's vocabulary");
}

WhisperEngine::~WhisperEngine() = default;

std::size_t WhisperEngine::windowSamples() const
{
    return std::size_t(m_model->config().melFrames()) * kMelHop;
}

void WhisperEngine::suppress(std::vector<float> &logits, const std::vector<int> &sampled, const WhisperOptions &options,
                             int audioFrames) const
{
    const WhisperTokens &t = m_tokens;
    const int vocab = int(logits.size());
    const int ts = t.timestampBegin;
    // Control tokens never come out of sampling; only the end of text does.
    for (int id = t.endOfText + 1; id < std::min(ts, vocab); ++id)
        logits[sz(id)] = kNegInf;
    if (options.suppressBlank && sampled.empty()) {
        const int space = m_tokenizer->idOf("\xc4\xa0"); // the byte-level space
        if (space >= 0)
            logits[sz(space)] = kNegInf;
        logits[sz(t.endOfText)] = kNegInf;
    }
    if (!options.timestamps) {
        for (int id = ts; id < vocab; ++id)
            logits[sz(id)] = kNegInf;
        return;
    }
    const std::size_t n = sampled.size();
    const bool last = n >= 1 && t.isTimestamp(sampled[n - 1]);
    const bool penultimate = n < 2 || t.isTimestamp(sampled[n - 2]);
    if (last) {
        if (penultimate)
            for (int id = ts; id < vocab; ++id)
                logits[sz(id)] = kNegInf;         // after a pair: text or the end
        else
            for (int id = 0; id < t.endOfText; ++id)
                logits[sz(id)] = kNegInf;         // a segment's end: a time or the end
    }
    // Times never go back; a closed segment's end may repeat as the next start only once.
    int lastTime = -1;
    for (auto it = sampled.rbegin(); it != sampled.rend(); ++it)
        if (t.isTimestamp(*it)) {
            lastTime = *it;
            break;
        }
    if (lastTime >= 0) {
        const int floor = (last && !penultimate) ? lastTime : lastTime + 1;
        for (int id = ts; id < std::min(floor, vocab); ++id)
            logits[sz(id)] = kNegInf;
    }
    // No time past the audio; no segment starts in the clipped end of a full window.
    const double content = audioFrames * kSecondsPerFrame;
    const bool startsSegment = n == 0 || (last && penultimate);
    double limit = content;
    if (startsSegment && content >= m_model->config().windowSeconds() - 1e-6 && content > options.windowClipTime)
        limit = content - options.windowClipTime;
    for (int id = ts; id < vocab; ++id)
        if (t.seconds(id) > limit + 1e-6)
            logits[sz(id)] = kNegInf;
    if (n == 0)
        for (int id = 0; id < ts; ++id)
            logits[sz(id)] = kNegInf;             // the first token is a time
    // When the times together outweigh every single text token, a time comes next.
    std::vector<float> lp;
    logSoftmax(logits, lp);
    double timeMass = 0;
    for (int id = ts; id < vocab; ++id)
        if (lp[sz(id)] != kNegInf)
            timeMass += std::exp(double(lp[sz(id)]));
    float textBest = kNegInf;
    for (int id = 0; id < ts; ++id)
        textBest = std::max(textBest, lp[sz(id)]);
    if (timeMass > 0 && std::log(timeMass) > textBest)
        for (int id = 0; id < ts; ++id)
            logits[sz(id)] = kNegInf;
}

WhisperEngine::Pass WhisperEngine::sample(const WhisperModel::State &base, const std::vector<float> &prefixLogits, float noSpeech,
                                          const WhisperOptions &options, float temperature, int audioFrames) const
{
    WhisperModel::State state = base; // every pass starts from the same prefix
    Pass pass;
    pass.noSpeech = noSpeech;
    pass.temperature = temperature;
    const std::size_t rowBlock = m_model->config().alignmentHeads.size() * sz(m_model->config().sourcePositions);
    std::vector<float> logits = prefixLogits;
    std::mt19937 rng(options.seed + std::uint32_t(temperature * 1000));
    std::vector<float> lp;
    const int limit = std::min(options.sampleLength, m_model->config().targetPositions - state.length);
    // Passes of concurrent chunks step together through the decoder.
    const WhisperModel::BatchSeat seat(*m_model);
    for (int step = 0; step < limit; ++step) {
        if (options.stop && options.stop->load(std::memory_order_relaxed))
            break;
        suppress(logits, pass.tokens, options, audioFrames);
        logSoftmax(logits, lp);
        const int chosen = sampleTopK(logits, options.topK, temperature, rng);
        const float logProb = lp[sz(chosen)];
        pass.sumLogProb += logProb;
        if (step == 0)
            pass.firstLogProb = logProb;
        if (chosen == m_tokens.endOfText)
            break;
        pass.tokens.push_back(chosen);
        pass.probs.push_back(std::exp(logProb));
        if (step + 1 >= limit)
            break;
        std::vector<float> block;
        logits = m_model->decode(state, {chosen}, options.wordTimestamps ? &block : nullptr);
        if (options.wordTimestamps)
            pass.rows.insert(pass.rows.end(), block.begin(), block.begin() + std::ptrdiff_t(std::min(block.size(), rowBlock)));
    }
    pass.avgLogProb = pass.sumLogProb / float(pass.tokens.size() + 1);
    std::vector<int> text;
    for (int id : pass.tokens)
        if (id < m_tokens.endOfText)
            text.push_back(id);
    pass.text = m_tokenizer->decode(text, true);
    pass.compression = compressionRatio(pass.text);
    return pass;
}

std::vector<WhisperWord> WhisperEngine::alignWords(const std::vector<int> &tokens, const std::vector<float> &probs,
                                                   const std::vector<float> &rows, int audioFrames) const
{
    // tokens: the text tokens of one pass; rows: for each, heads × positions.
    const int n = int(tokens.size());
    const int heads = int(m_model->config().alignmentHeads.size());
    const int positions = m_model->config().sourcePositions;
    const int frames = std::clamp((audioFrames + 1) / 2, 1, positions);
    std::vector<double> starts(sz(n)), ends(sz(n));
    if (n == 0)
        return {};
    if (rows.size() >= sz(n) * sz(heads) * sz(positions) && heads > 0) {
        std::vector<float> matrix(sz(n) * sz(frames), 0.0f);
        std::vector<float> w(sz(n) * sz(frames));
        for (int h = 0; h < heads; ++h) {
            for (int i = 0; i < n; ++i)
                for (int f = 0; f < frames; ++f)
                    w[sz(i) * sz(frames) + sz(f)] = rows[(sz(i) * sz(heads) + sz(h)) * sz(positions) + sz(f)];
            // Standardise over the tokens, per frame.
            for (int f = 0; f < frames; ++f) {
                double mean = 0, var = 0;
                for (int i = 0; i < n; ++i)
                    mean += w[sz(i) * sz(frames) + sz(f)];
                mean /= n;
                for (int i = 0; i < n; ++i)
                    var += std::pow(w[sz(i) * sz(frames) + sz(f)] - mean, 2);
                const double sd = std::sqrt(var / n);
                for (int i = 0; i < n; ++i) {
                    float &v = w[sz(i) * sz(frames) + sz(f)];
                    v = float((v - mean) / (sd > 1e-9 ? sd : 1.0));
                }
            }
            // Median over 7 frames, then the mean of the heads.
            for (int i = 0; i < n; ++i)
                for (int f = 0; f < frames; ++f) {
                    float window[7];
                    int c = 0;
                    for (int o = -3; o <= 3; ++o) {
                        int g = f + o;
                        g = g < 0 ? -g : g >= frames ? 2 * frames - 2 - g : g; // reflect at the ends
                        window[c++] = w[sz(i) * sz(frames) + sz(std::clamp(g, 0, frames - 1))];
                    }
                    std::nth_element(window, window + 3, window + 7);
                    matrix[sz(i) * sz(frames) + sz(f)] += window[3] / float(heads);
                }
        }
        for (float &v : matrix)
            v = -v;
        const auto path = dynamicTimeWarp(matrix, n, frames);
        std::vector<int> first(sz(n), -1);
        for (const auto &[i, f] : path)
            if (first[sz(i)] < 0)
                first[sz(i)] = f;
        for (int i = 0; i < n; ++i) {
            starts[sz(i)] = std::max(0, first[sz(i)]) * kSecondsPerState;
            ends[sz(i)] = (i + 1 < n ? std::max(0, first[sz(i + 1)]) : frames) * kSecondsPerState;
        }
    } else {
        // No alignment: spread the tokens over the audio by their length.
        const double total = audioFrames * kSecondsPerFrame;
        std::vector<double> length(sz(n));
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += (length[sz(i)] = double(std::max<std::size_t>(1, m_tokenizer->tokenBytes(tokens[sz(i)]).size())));
        double at = 0;
        for (int i = 0; i < n; ++i) {
            starts[sz(i)] = at / sum * total;
            at += length[sz(i)];
            ends[sz(i)] = at / sum * total;
        }
    }
    // Words: a token starting with a space opens one; punctuation joins the word before.
    std::vector<WhisperWord> words;
    std::vector<int> counts;
    for (int i = 0; i < n; ++i) {
        const std::string piece = m_tokenizer->tokenBytes(tokens[sz(i)]);
        const bool opens = words.empty() || (!piece.empty() && piece[0] == ' ' && !isPunctuation(piece));
        if (opens) {
            words.push_back({piece, float(starts[sz(i)]), float(ends[sz(i)]), probs[sz(i)]});
            counts.push_back(1);
        } else {
            words.back().text += piece;
            words.back().end = float(ends[sz(i)]);
            words.back().probability += probs[sz(i)];
            ++counts.back();
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i].probability /= float(counts[i]);
    return words;
}

WhisperResult WhisperEngine::decodeWindow(const float *samples, std::size_t count, const WhisperOptions &options,
                                          double *consumedSeconds) const
{
    const WhisperConfig &c = m_model->config();
    count = std::min(count, windowSamples());
    const int audioFrames = int((count + kMelHop - 1) / kMelHop);
    const double content = audioFrames * kSecondsPerFrame;
    if (consumedSeconds)
        *consumedSeconds = content;
    const std::vector<float> mel = logMelFeatures(samples, count, c.melBins, c.melFrames());
    auto state = m_model->start(m_model->encode(mel.data()));

    std::vector<int> head;
    if (!options.promptTokens.empty()) {
        head.push_back(m_tokens.startOfPrev);
        const std::size_t room = sz(c.targetPositions / 2 - 1);
        const std::size_t from = options.promptTokens.size() > room ? options.promptTokens.size() - room : 0;
        for (std::size_t i = from; i < options.promptTokens.size(); ++i)
            if (options.promptTokens[i] >= 0 && options.promptTokens[i] < m_tokens.endOfText)
                head.push_back(options.promptTokens[i]);
    }
    head.push_back(m_tokens.startOfTranscript);
    std::vector<int> rest;
    if (options.usePrefillPrompt) {
        const int language = m_tokens.language(options.language);
        if (language >= 0)
            rest.push_back(language);
        rest.push_back(options.translate ? m_tokens.translate : m_tokens.transcribe);
    }
    if (!options.timestamps)
        rest.push_back(m_tokens.noTimestamps);
    std::vector<float> logits = m_model->decode(*state, head);
    std::vector<float> lp;
    logSoftmax(logits, lp);
    const float noSpeech = m_tokens.noSpeech >= 0 && m_tokens.noSpeech < int(lp.size()) ? std::exp(lp[sz(m_tokens.noSpeech)]) : 0.0f;
    std::vector<float> prefixRows;
    if (!rest.empty())
        logits = m_model->decode(*state, rest, options.wordTimestamps ? &prefixRows : nullptr);
    // (With no prefill the rows of the start token are not kept; words then spread by length.)
    const std::size_t rowBlock = c.alignmentHeads.size() * sz(c.sourcePositions);

    Pass pass;
    const int fallbacks = std::max(0, options.temperatureFallbacks);
    for (int attempt = 0; attempt <= fallbacks; ++attempt) {
        const float temperature = options.temperature + options.temperatureIncrement * float(attempt);
        pass = sample(*state, logits, noSpeech, options, temperature, audioFrames);
        if (options.stop && options.stop->load(std::memory_order_relaxed))
            break;
        bool fallback = false;
        if (options.compressionRatioThreshold && pass.compression > *options.compressionRatioThreshold)
            fallback = true;
        if (options.logProbThreshold && pass.avgLogProb < *options.logProbThreshold)
            fallback = true;
        if (options.firstTokenLogProbThreshold && pass.firstLogProb < *options.firstTokenLogProbThreshold)
            fallback = true;
        if (options.noSpeechThreshold && pass.noSpeech > *options.noSpeechThreshold && options.logProbThreshold
            && pass.avgLogProb < *options.logProbThreshold)
            fallback = false; // silence: no point sampling harder
        if (!fallback)
            break;
    }
    if (options.wordTimestamps && prefixRows.size() >= rowBlock && rowBlock > 0) {
        // The rows that predicted token k: the last prefix token's for k = 0, then token k − 1's.
        std::vector<float> rows(prefixRows.end() - std::ptrdiff_t(rowBlock), prefixRows.end());
        rows.insert(rows.end(), pass.rows.begin(), pass.rows.end());
        pass.rows = std::move(rows);
    } else {
        pass.rows.clear();
    }

    // Segments between pairs of times.
    const std::vector<int> &tok = pass.tokens;
    const std::size_t n = tok.size();
    const auto isTs = [&](std::size_t i) { return m_tokens.isTimestamp(tok[i]); };
    std::vector<std::pair<std::size_t, std::size_t>> slices;
    bool singleEnding = n >= 2 && !isTs(n - 2) && isTs(n - 1);
    std::vector<std::size_t> cuts;
    if (options.timestamps)
        for (std::size_t i = 1; i < n; ++i)
            if (isTs(i) && isTs(i - 1))
                cuts.push_back(i);
    double consumed = content;
    if (!cuts.empty()) {
        if (singleEnding)
            cuts.push_back(n);
        std::size_t last = 0;
        for (std::size_t cut : cuts) {
            slices.emplace_back(last, cut);
            last = cut;
        }
        if (!singleEnding && last < n)
            consumed = m_tokens.seconds(tok[last - 1]);
        if (!singleEnding && last >= n)
            consumed = content;
    } else if (n > 0) {
        slices.emplace_back(0, n);
    }
    if (consumedSeconds)
        *consumedSeconds = std::clamp(consumed, 0.0, content);

    // Word times over all text tokens of the pass, then shared out to the segments.
    std::vector<int> textTokens;
    std::vector<float> textProbs, textRows;
    std::vector<std::size_t> textIndex; // position in tok
    for (std::size_t i = 0; i < n; ++i)
        if (tok[i] < m_tokens.endOfText) {
            textTokens.push_back(tok[i]);
            textProbs.push_back(pass.probs[i]);
            textIndex.push_back(i);
            if (pass.rows.size() >= (i + 1) * rowBlock)
                textRows.insert(textRows.end(), pass.rows.begin() + std::ptrdiff_t(i * rowBlock),
                                pass.rows.begin() + std::ptrdiff_t((i + 1) * rowBlock));
        }
    if (textRows.size() != textTokens.size() * rowBlock)
        textRows.clear();

    WhisperResult result;
    for (const auto &[b, e] : slices) {
        WhisperSegment seg;
        seg.tokens.assign(tok.begin() + std::ptrdiff_t(b), tok.begin() + std::ptrdiff_t(e));
        std::vector<int> text;
        for (int id : seg.tokens)
            if (id < m_tokens.endOfText)
                text.push_back(id);
        seg.text = m_tokenizer->decode(options.skipSpecialTokens ? text : seg.tokens, options.skipSpecialTokens);
        const bool timed = options.timestamps && m_tokens.isTimestamp(tok[b]);
        seg.start = timed ? float(m_tokens.seconds(tok[b])) : 0.0f;
        double end = content;
        if (options.timestamps) {
            for (std::size_t i = e; i > b; --i)
                if (m_tokens.isTimestamp(tok[i - 1])) {
                    end = m_tokens.seconds(tok[i - 1]);
                    break;
                }
            if (cuts.empty() && end <= seg.start)
                end = content;
        }
        seg.end = float(std::max(double(seg.start), end));
        seg.avgLogProb = pass.avgLogProb;
        seg.noSpeechProb = pass.noSpeech;
        seg.compressionRatio = pass.compression;
        seg.temperature = pass.temperature;
        result.text += seg.text;
        result.segments.push_back(std::move(seg));
    }
    // Words: aligned over the pass, each kept inside its segment.
    std::vector<WhisperWord> all;
    std::size_t wordTokenBegin = 0;
    for (std::size_t si = 0; si < slices.size(); ++si) {
        WhisperSegment &seg = result.segments[si];
        const auto &[b, e] = slices[si];
        std::size_t from = wordTokenBegin, to = from;
        while (to < textIndex.size() && textIndex[to] < e)
            ++to;
        wordTokenBegin = to;
        if (from == to)
            continue;
        std::vector<int> ids(textTokens.begin() + std::ptrdiff_t(from), textTokens.begin() + std::ptrdiff_t(to));
        std::vector<float> probs(textProbs.begin() + std::ptrdiff_t(from), textProbs.begin() + std::ptrdiff_t(to));
        std::vector<float> rows;
        if (!textRows.empty())
            rows.assign(textRows.begin() + std::ptrdiff_t(from * rowBlock), textRows.begin() + std::ptrdiff_t(to * rowBlock));
        std::vector<WhisperWord> words;
        if (rows.empty()) {
            // Spread over the segment by length.
            words = alignWords(ids, probs, {}, int(std::lround((seg.end - seg.start) / kSecondsPerFrame)));
            for (auto &w : words) {
                w.start += seg.start;
                w.end += seg.start;
            }
        } else {
            words = alignWords(ids, probs, rows, audioFrames);
        }
        for (auto &w : words) {
            w.start = std::clamp(w.start, seg.start, seg.end);
            w.end = std::clamp(w.end, w.start, seg.end);
        }
        seg.words = std::move(words);
    }
    return result;
}

WhisperResult WhisperEngine::decodeSpan(const float *samples, std::size_t count, const WhisperOptions &options,
                                        const std::atomic<bool> *cancel) const
{
    WhisperResult out;
    std::size_t at = 0;
    const std::size_t window = windowSamples();
    while (at < count && count - at >= kMelHop * 10) { // under 0.1 s of audio is left
        if (cancel && cancel->load())
            throw Error("cancelled");
        double consumed = 0;
        WhisperResult r = decodeWindow(samples + at, std::min(window, count - at), options, &consumed);
        const float offset = float(double(at) / kSpeechSampleRate);
        for (auto &s : r.segments) {
            s.start += offset;
            s.end += offset;
            for (auto &w : s.words) {
                w.start += offset;
                w.end += offset;
            }
            out.text += s.text;
            out.segments.push_back(std::move(s));
        }
        const std::size_t step = std::size_t(consumed * kSpeechSampleRate);
        at += step >= std::size_t(kSpeechSampleRate) ? step : std::min(window, count - at);
    }
    return out;
}

std::vector<WhisperResult> WhisperEngine::transcribe(const float *samples, std::size_t count, const WhisperOptions &options,
                                                     const std::atomic<bool> *cancel) const
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    if (options.chunkByVoiceActivity && m_vad)
        spans = m_vad->chunks(samples, count, windowSamples());
    else if (count > 0)
        spans.emplace_back(0, count);
    std::vector<WhisperResult> results(spans.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < spans.size();) {
            try {
                WhisperResult r = decodeSpan(samples + spans[i].first, spans[i].second - spans[i].first, options, cancel);
                const float offset = float(double(spans[i].first) / kSpeechSampleRate);
                for (auto &s : r.segments) {
                    s.start += offset;
                    s.end += offset;
                    for (auto &w : s.words) {
                        w.start += offset;
                        w.end += offset;
                    }
                }
                results[i] = std::move(r);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next = spans.size();
            }
        }
    };
    const int workers = std::clamp(options.concurrentWorkers, 1, int(std::max<std::size_t>(1, spans.size())));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (auto &t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    return results;
}

} // namespace dunmar::nn
