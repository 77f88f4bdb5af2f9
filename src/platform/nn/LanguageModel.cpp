#include "platform/nn/LanguageModel.h"

#include "platform/nn/CalibrationText.h"

#include "platform/JsonNumber.h"
#include "platform/nn/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace dunmar::nn {

namespace {

QJsonObject readObject(const std::string &path, bool required)
{
    QFile f(QString::fromStdString(path));
    if (!f.exists()) {
        if (required)
            throw Error(path + ": missing");
        return {};
    }
    if (!f.open(QIODevice::ReadOnly) || f.size() > (16 << 20))
        throw Error(path + ": cannot be read");
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw Error(path + ": not a JSON object (" + err.errorString().toStdString() + ")");
    return doc.object();
}

// Ids that are not whole numbers of the vocabulary's range are left out.
void addIds(const QJsonValue &v, std::vector<int> &out)
{
    for (const QJsonValue &x : v.isArray() ? v.toArray() : QJsonArray{v})
        if (const auto id = x.isDouble() ? json::toInteger(x.toDouble(), 0, 1 << 24) : std::nullopt)
            out.push_back(int(*id));
}

// Length of the longest prefix of `s` that ends on a whole UTF-8 character.
std::size_t wholeCharacters(const std::string &s)
{
    std::size_t n = s.size();
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const unsigned char c = static_cast<unsigned char>(s[n - back]);
        if ((c & 0xc0) == 0x80)
            continue;
        const std::size_t need = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        return need > back ? n - back : n;
    }
    return n;
}

} // namespace

int sampleToken(std::vector<float> &logits, float temperature, float topP, std::mt19937_64 &rng)
{
    const int n = int(logits.size());
    if (temperature <= 0 || !std::isfinite(temperature))
        return int(std::max_element(logits.begin(), logits.end()) - logits.begin());
    const float top = *std::max_element(logits.begin(), logits.end());
    double total = 0;
    for (float &l : logits) {
        l = std::exp((l - top) / temperature);
        total += l;
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::size_t keep = order.size();
    double kept = total;
    if (topP < 1) {
        std::sort(order.begin(), order.end(), [&](int a, int b) { return logits[std::size_t(a)] > logits[std::size_t(b)]; });
        double mass = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            mass += logits[std::size_t(order[i])];
            if (mass >= topP * total) {
                keep = i + 1;
                break;
            }
        }
        kept = mass;
    }
    double r = std::uniform_real_distribution<double>(0, kept)(rng);
    for (std::size_t i = 0; i < keep; ++i) {
        r -= logits[std::size_t(order[i])];
        if (r <= 0)
            return order[i];
    }
    return order[keep - 1];
}

std::unique_ptr<LanguageModel> LanguageModel::load(const std::string &folder, ThreadPool &pool, LoadedWeights weights)
{
    auto lm = std::make_unique<LanguageModel>();
    lm->m_tokenizer = Tokenizer::fromFile(folder + "/tokenizer.json");
    lm->m_template = ChatTemplate::fromConfigFile(folder + "/tokenizer_config.json");
    std::vector<int> calibration;
    if (weights == LoadedWeights::FourBit) {
        calibration = lm->m_tokenizer->encode(calibrationText());
        calibration.resize(std::min<std::size_t>(calibration.size(), kCalibrationTokens));
    }
    lm->m_model = Model::load(folder, pool, nn::kernels(), weights, calibration);
    std::vector<int> ends = lm->m_model->config().eosTokenIds;
    addIds(readObject(folder + "/generation_config.json", false).value(QLatin1String("eos_token_id")), ends);
    const QJsonValue eos = readObject(folder + "/tokenizer_config.json", true).value(QLatin1String("eos_token"));
    const QString eosText = eos.isObject() ? eos.toObject().value(QLatin1String("content")).toString() : eos.toString();
    if (!eosText.isEmpty()) {
        const int id = lm->m_tokenizer->idOf(eosText.toStdString());
        if (id >= 0)
            ends.push_back(id);
    }
    if (lm->m_template.format() == ChatTemplate::Format::ChatML) {
        const int id = lm->m_tokenizer->idOf("<|im_end|>");
        if (id >= 0)
            ends.push_back(id);
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    if (ends.empty())
        throw Error(folder + ": no end token in config.json, generation_config.json or tokenizer_config.json");
    lm->m_endTokens = ends;
    return lm;
}

std::vector<int> LanguageModel::prompt(const std::vector<ChatMessage> &messages, bool enableThinking,
                                       const std::atomic<bool> *cancel) const
{
    const int positions = m_model->config().maxPositions;
    Tokenizer::Encoding e = m_tokenizer->encode(m_template.render(messages, true, enableThinking), std::size_t(positions), cancel);
    switch (e.stop) {
    case Tokenizer::Encoding::Stop::Done:
        return std::move(e.ids);
    case Tokenizer::Encoding::Stop::Cancelled:
        return {};
    case Tokenizer::Encoding::Stop::TooLong:
        break;
    }
    throw Error("the prompt takes more than the model's " + std::to_string(positions) + " positions");
}

GenerateResult LanguageModel::generate(const std::vector<int> &prompt, const GenerateOptions &options,
                                       const std::function<bool(std::string_view)> &onChunk,
                                       const std::atomic<bool> *cancel)
{
    GenerateResult result;
    if (cancel && cancel->load()) {
        result.stop = GenerateResult::Stop::Cancelled;
        return result;
    }
    if (prompt.empty())
        throw Error("empty prompt");
    const int V = m_model->config().vocabSize;
    std::vector<float> logits(static_cast<std::size_t>(V));
    std::mt19937_64 rng(options.seed);
    // The positions the last generation shares with this prompt are kept; the
    // prompt's last token is read anew for its logits.
    std::size_t shared = 0;
    while (shared < m_cached.size() && shared + 1 < prompt.size() && m_cached[shared] == prompt[shared])
        ++shared;
    m_cached.resize(shared);
    m_cache.truncate(int(shared));
    // The prompt in the pieces forward() takes anyway, the cancel flag polled between them.
    constexpr int kPrefillPiece = 128;
    const int promptLength = int(prompt.size());
    for (int s = int(shared); s < promptLength; s += kPrefillPiece) {
        if (s > int(shared) && cancel && cancel->load()) {
            result.stop = GenerateResult::Stop::Cancelled;
            return result;
        }
        const int m = std::min(kPrefillPiece, promptLength - s);
        m_model->forward(prompt.data() + s, m, m_cache, s + m == promptLength ? logits.data() : nullptr);
        m_cached.insert(m_cached.end(), prompt.begin() + s, prompt.begin() + s + m);
        result.promptRead += m;
    }
    std::size_t emitted = 0;
    for (int step = 0; step < options.maxTokens; ++step) {
        if (cancel && cancel->load()) {
            result.stop = GenerateResult::Stop::Cancelled;
            break;
        }
        const int next = sampleToken(logits, options.temperature, options.topP, rng);
        if (std::binary_search(m_endTokens.begin(), m_endTokens.end(), next)) {
            result.stop = GenerateResult::Stop::EndToken;
            break;
        }
        result.tokens.push_back(next);
        // The text so far, cut at the last whole character.
        std::string bytes;
        for (int id : result.tokens)
            if (!m_tokenizer->isSpecial(id))
                bytes += m_tokenizer->tokenBytes(id);
        const std::string text = m_tokenizer->decode(result.tokens, true);
        const std::size_t whole = wholeCharacters(bytes) == bytes.size() ? text.size() : emitted;
        if (whole > emitted && onChunk) {
            const bool more = onChunk(std::string_view(text).substr(emitted, whole - emitted));
            emitted = whole;
            if (!more) {
                result.stop = GenerateResult::Stop::Callback;
                break;
            }
        }
        emitted = std::max(emitted, whole);
        if (step + 1 < options.maxTokens) {
            m_model->forward(&next, 1, m_cache, logits.data());
            m_cached.push_back(next);
        }
    }
    result.text = m_tokenizer->decode(result.tokens, true);
    if (onChunk && result.text.size() > emitted && result.stop != GenerateResult::Stop::Callback)
        onChunk(std::string_view(result.text).substr(emitted));
    return result;
}

} // namespace dunmar::nn
