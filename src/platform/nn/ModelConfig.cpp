#include "platform/nn/ModelConfig.h"

#include "platform/JsonNumber.h"
#include "platform/nn/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace dunmar::nn {

namespace {

[[noreturn]] void fail(const std::string &label, const std::string &why)
{
    throw Error(label + ": " + why);
}

int readInt(const QJsonObject &o, const char *key, int fallback, const std::string &label,
            int low = 1, int high = 1 << 24)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        if (fallback >= 0)
            return fallback;
        fail(label, std::string("\"") + key + "\" is missing");
    }
    const auto n = v.isDouble() ? json::toInteger(v.toDouble(), low, high) : std::nullopt;
    if (!n)
        fail(label, std::string("\"") + key + "\" is not a whole number in range");
    return int(*n);
}

std::optional<int> tokenId(const QJsonValue &v)
{
    const auto id = v.isDouble() ? json::toInteger(v.toDouble(), 0, 1 << 24) : std::nullopt;
    return id ? std::optional(int(*id)) : std::nullopt;
}

float readFloat(const QJsonObject &o, const char *key, float fallback, const std::string &label)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() <= 0)
        fail(label, std::string("\"") + key + "\" is not a positive number");
    return float(v.toDouble());
}

Quantization readQuantization(const QJsonObject &q, const std::string &label)
{
    Quantization out;
    out.bits = readInt(q, "bits", -1, label, 1, 8);
    out.groupSize = readInt(q, "group_size", -1, label, 1, 1 << 16);
    if (out.bits != 2 && out.bits != 3 && out.bits != 4 && out.bits != 6 && out.bits != 8)
        fail(label, "quantization bits " + std::to_string(out.bits) + " not supported");
    if (out.groupSize % 32 != 0)
        fail(label, "quantization group_size " + std::to_string(out.groupSize) + " not a multiple of 32");
    return out;
}

} // namespace

const char *familyName(Family family)
{
    switch (family) {
    case Family::Qwen3: return "qwen3";
    case Family::Qwen3Moe: return "qwen3_moe";
    case Family::Llama: return "llama";
    }
    return "?";
}

Quantization ModelConfig::quantizationOf(const std::string &path) const
{
    auto it = quantizedAs.find(path);
    return it == quantizedAs.end() ? quantization : it->second;
}

bool ModelConfig::isMoeLayer(int layer) const
{
    if (family != Family::Qwen3Moe || experts <= 0)
        return false;
    if (std::find(mlpOnlyLayers.begin(), mlpOnlyLayers.end(), layer) != mlpOnlyLayers.end())
        return false;
    return (layer + 1) % std::max(1, sparseStep) == 0;
}

ModelConfig ModelConfig::fromJson(const std::string &text, const std::string &label)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        fail(label, "not a JSON object (" + err.errorString().toStdString() + ")");
    const QJsonObject o = doc.object();
    ModelConfig c;
    const QString type = o.value(QLatin1String("model_type")).toString();
    if (type == QLatin1String("qwen3"))
        c.family = Family::Qwen3;
    else if (type == QLatin1String("qwen3_moe"))
        c.family = Family::Qwen3Moe;
    else if (type == QLatin1String("llama"))
        c.family = Family::Llama;
    else
        fail(label, "model_type \"" + type.toStdString() + "\" is not one this runtime runs "
                    "(qwen3, qwen3_moe, llama)");
    c.hiddenSize = readInt(o, "hidden_size", -1, label);
    c.intermediateSize = readInt(o, "intermediate_size", c.family == Family::Qwen3Moe ? 0 : -1, label, 0);
    c.layers = readInt(o, "num_hidden_layers", -1, label, 1, 1024);
    c.heads = readInt(o, "num_attention_heads", -1, label, 1, 1024);
    c.kvHeads = readInt(o, "num_key_value_heads", c.heads, label, 1, 1024);
    c.headDim = readInt(o, "head_dim", c.hiddenSize / c.heads, label, 2, 4096);
    c.vocabSize = readInt(o, "vocab_size", -1, label, 1, 1 << 22);
    c.maxPositions = readInt(o, "max_position_embeddings", 32768, label);
    c.rmsNormEps = readFloat(o, "rms_norm_eps", 1e-6f, label);
    c.ropeTheta = readFloat(o, "rope_theta", 10000.f, label);
    c.tiedEmbeddings = o.value(QLatin1String("tie_word_embeddings")).toBool(false);
    c.attentionBias = o.value(QLatin1String("attention_bias")).toBool(false);
    if (c.heads % c.kvHeads != 0)
        fail(label, "num_attention_heads is not a multiple of num_key_value_heads");
    if (c.headDim % 2 != 0)
        fail(label, "head_dim is odd");
    const QJsonValue scaling = o.value(QLatin1String("rope_scaling"));
    if (scaling.isObject()) {
        const QJsonObject s = scaling.toObject();
        QString kind = s.value(QLatin1String("rope_type")).toString();
        if (kind.isEmpty())
            kind = s.value(QLatin1String("type")).toString();
        c.ropeScaling.type = kind.toStdString();
        if (kind == QLatin1String("default") || kind.isEmpty()) {
            c.ropeScaling.type.clear();
        } else if (kind == QLatin1String("linear") || kind == QLatin1String("llama3")) {
            c.ropeScaling.factor = readFloat(s, "factor", 1.f, label);
            c.ropeScaling.lowFreqFactor = readFloat(s, "low_freq_factor", 1.f, label);
            c.ropeScaling.highFreqFactor = readFloat(s, "high_freq_factor", 4.f, label);
            c.ropeScaling.originalMaxPositions = readInt(s, "original_max_position_embeddings", 8192, label);
        } else {
            fail(label, "rope_scaling type \"" + kind.toStdString() + "\" not supported");
        }
    }
    if (c.family == Family::Qwen3Moe) {
        c.experts = readInt(o, "num_experts", -1, label, 1, 4096);
        c.expertsPerToken = readInt(o, "num_experts_per_tok", -1, label, 1, 4096);
        c.moeIntermediateSize = readInt(o, "moe_intermediate_size", -1, label);
        c.normTopKProb = o.value(QLatin1String("norm_topk_prob")).toBool(true);
        c.sparseStep = readInt(o, "decoder_sparse_step", 1, label);
        for (const QJsonValue &v : o.value(QLatin1String("mlp_only_layers")).toArray())
            if (const auto layer = json::toInteger(v.toDouble(-1), 0, 1 << 24))
                c.mlpOnlyLayers.push_back(int(*layer));
        if (c.expertsPerToken > c.experts)
            fail(label, "num_experts_per_tok exceeds num_experts");
        if (c.intermediateSize == 0 && c.mlpOnlyLayers.size() > 0)
            fail(label, "intermediate_size is missing for the mlp_only_layers");
    }
    const QJsonValue quant = o.value(QLatin1String("quantization"));
    if (quant.isObject()) {
        const QJsonObject q = quant.toObject();
        c.quantization = readQuantization(q, label + " (quantization)");
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (it.value().isObject())
                c.quantizedAs[it.key().toStdString()] = readQuantization(it.value().toObject(), label);
            else if (it.value().isBool() && !it.value().toBool())
                c.quantizedAs[it.key().toStdString()] = Quantization{};
        }
    }
    // Token ids that are not whole numbers of the vocabulary's range are left out.
    const QJsonValue eos = o.value(QLatin1String("eos_token_id"));
    for (const QJsonValue &v : eos.isArray() ? eos.toArray() : QJsonArray{eos})
        if (const auto id = tokenId(v))
            c.eosTokenIds.push_back(*id);
    if (const auto bos = tokenId(o.value(QLatin1String("bos_token_id"))))
        c.bosTokenId = *bos;
    return c;
}

ModelConfig ModelConfig::fromFolder(const std::string &folder)
{
    const std::string path = folder + "/config.json";
    QFile f(QString::fromStdString(path));
    if (!f.exists())
        fail(path, "missing");
    if (!f.open(QIODevice::ReadOnly))
        fail(path, "cannot be read");
    if (f.size() > (4 << 20))
        fail(path, "larger than 4 MiB");
    return fromJson(f.readAll().toStdString(), path);
}

} // namespace dunmar::nn
