#include "platform/nn/whisper/WhisperConfig.h"

#include "platform/JsonNumber.h"
#include "platform/nn/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dunmar::nn {

namespace {

[[noreturn]] void fail(const std::string &label, const std::string &why)
{
    throw Error(label + ": " + why);
}

int readInt(const QJsonObject &o, const char *key, int lo, int hi, const std::string &label, int fallback = -1)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        if (fallback >= 0)
            return fallback;
        fail(label, std::string("\"") + key + "\" is missing");
    }
    const auto n = v.isDouble() ? json::toInteger(v.toDouble(), lo, hi) : std::nullopt;
    if (!n)
        fail(label, std::string("\"") + key + "\" is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return int(*n);
}

std::string readText(const std::string &path, bool required)
{
    QFile f(QString::fromStdString(path));
    if (!f.exists()) {
        if (required)
            fail(path, "missing");
        return {};
    }
    if (f.size() > (1 << 20) || !f.open(QIODevice::ReadOnly))
        fail(path, "cannot be read");
    return f.readAll().toStdString();
}

} // namespace

WhisperConfig WhisperConfig::fromJson(const std::string &config, const std::string &generation, const std::string &label)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(config), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        fail(label, "not a JSON object");
    const QJsonObject o = doc.object();
    const QString type = o.value(QLatin1String("model_type")).toString();
    if (type != QLatin1String("whisper"))
        fail(label, "model type \"" + type.toStdString() + "\" is not whisper");
    WhisperConfig c;
    c.melBins = readInt(o, "num_mel_bins", 1, 512, label);
    c.dModel = readInt(o, "d_model", 8, 8192, label);
    c.encoderLayers = readInt(o, "encoder_layers", 1, 128, label);
    c.encoderHeads = readInt(o, "encoder_attention_heads", 1, 256, label);
    c.encoderFfn = readInt(o, "encoder_ffn_dim", 1, 65536, label);
    c.decoderLayers = readInt(o, "decoder_layers", 1, 128, label);
    c.decoderHeads = readInt(o, "decoder_attention_heads", 1, 256, label);
    c.decoderFfn = readInt(o, "decoder_ffn_dim", 1, 65536, label);
    c.vocabSize = readInt(o, "vocab_size", 2, 1 << 20, label);
    c.sourcePositions = readInt(o, "max_source_positions", 1, 1 << 14, label);
    c.targetPositions = readInt(o, "max_target_positions", 4, 1 << 14, label);
    c.decoderStartTokenId = readInt(o, "decoder_start_token_id", 0, c.vocabSize - 1, label);
    c.eosTokenId = readInt(o, "eos_token_id", 0, c.vocabSize - 1, label);
    if (c.dModel % c.encoderHeads != 0 || c.dModel % c.decoderHeads != 0)
        fail(label, "the width is not a multiple of the attention heads");
    const QString act = o.value(QLatin1String("activation_function")).toString(QStringLiteral("gelu"));
    if (act != QLatin1String("gelu"))
        fail(label, "activation \"" + act.toStdString() + "\" is not supported");

    QJsonArray heads;
    if (!generation.empty()) {
        const QJsonDocument g = QJsonDocument::fromJson(QByteArray::fromStdString(generation), &err);
        if (err.error != QJsonParseError::NoError || !g.isObject())
            fail(label, "generation_config.json is not a JSON object");
        heads = g.object().value(QLatin1String("alignment_heads")).toArray();
    }
    for (const QJsonValue &h : heads) {
        const QJsonArray pair = h.toArray();
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            fail(label, "an alignment head is not a [layer, head] pair");
        const auto layer = json::toInteger(pair[0].toDouble(), 0, c.decoderLayers - 1);
        const auto head = json::toInteger(pair[1].toDouble(), 0, c.decoderHeads - 1);
        if (!layer || !head)
            fail(label, "an alignment head lies outside the decoder");
        c.alignmentHeads.emplace_back(int(*layer), int(*head));
    }
    if (c.alignmentHeads.empty())
        for (int l = c.decoderLayers / 2; l < c.decoderLayers; ++l)
            for (int h = 0; h < c.decoderHeads; ++h)
                c.alignmentHeads.emplace_back(l, h);
    return c;
}

WhisperConfig WhisperConfig::fromFolder(const std::string &folder)
{
    const std::string path = folder + "/config.json";
    return fromJson(readText(path, true), readText(folder + "/generation_config.json", false), path);
}

} // namespace dunmar::nn
