#include "SafeTensorsWriter.h"

#include "platform/nn/Error.h"
#include "platform/nn/ModelConfig.h"
#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

SafeTensorsWriter smallFile()
{
    SafeTensorsWriter w;
    w.addU32("a.weight", {2, 2}, {0x76543210u, 0xfedcba98u, 1u, 2u});
    w.addBf16("a.scales", {2, 1}, {0.5f, -2.f});
    w.addF32("norm", {3}, {1.f, 2.f, 3.f});
    return w;
}

std::string parseError(const std::vector<std::uint8_t> &bytes)
{
    try {
        parseSafeTensors(bytes.data(), bytes.size(), "f.safetensors");
    } catch (const Error &e) {
        return e.what();
    }
    return {};
}

std::vector<std::uint8_t> payload(std::size_t n)
{
    return std::vector<std::uint8_t>(n, 0);
}

} // namespace

TEST(SafeTensors, ReadsTensorsInPlace)
{
    const auto bytes = smallFile().image();
    const TensorIndex index = parseSafeTensors(bytes.data(), bytes.size(), "f");
    ASSERT_EQ(index.tensors.size(), 3u);
    EXPECT_EQ(index.metadata.at("format"), "mlx");
    const Tensor &w = index.tensors.at("a.weight");
    EXPECT_EQ(w.dtype, DType::U32);
    EXPECT_EQ(w.shape, (std::vector<std::int64_t>{2, 2}));
    ASSERT_EQ(w.bytes, 16u);
    EXPECT_GE(w.data, bytes.data());
    EXPECT_LE(w.data + w.bytes, bytes.data() + bytes.size());
    EXPECT_EQ(w.data[0], 0x10); // little-endian words
    const Tensor &s = index.tensors.at("a.scales");
    EXPECT_EQ(bf16ToFloat(std::uint16_t(s.data[2] | (s.data[3] << 8))), -2.f);
    const Tensor &n = index.tensors.at("norm");
    float third;
    std::memcpy(&third, n.data + 8, 4);
    EXPECT_EQ(third, 3.f);
}

TEST(SafeTensors, MalformedHeadersGiveClearErrors)
{
    struct Case { const char *what; std::vector<std::uint8_t> bytes; const char *message; };
    auto header = [](const std::string &json, std::size_t n) { return imageWithHeader(json, payload(n)); };
    std::vector<std::uint8_t> longLength(16, 0);
    longLength[0] = 0xff;
    longLength[5] = 0x01;
    const Case cases[] = {
        {"too short", {1, 2, 3}, "too short"},
        {"length past end", longLength, "runs past the end"},
        {"not json", header("{\"x\":", 0), "not a JSON object"},
        {"unknown dtype", header(R"({"t":{"dtype":"Q4","shape":[1],"data_offsets":[0,1]}})", 1), "unknown dtype \"Q4\""},
        {"outside data", header(R"({"t":{"dtype":"F32","shape":[2],"data_offsets":[0,8]}})", 4), "outside the data"},
        {"reversed range", header(R"({"t":{"dtype":"U8","shape":[0],"data_offsets":[4,2]}})", 4), "outside the data"},
        {"shape mismatch", header(R"({"t":{"dtype":"F32","shape":[3],"data_offsets":[0,8]}})", 8), "does not match"},
        {"negative dim", header(R"({"t":{"dtype":"F32","shape":[-1],"data_offsets":[0,4]}})", 4), "not a count"},
        {"fractional offset", header(R"({"t":{"dtype":"U8","shape":[1],"data_offsets":[0.5,1]}})", 4), "data_offsets"},
        {"overlap", header(R"({"a":{"dtype":"U8","shape":[4],"data_offsets":[0,4]},"b":{"dtype":"U8","shape":[4],"data_offsets":[2,6]}})", 8), "overlap"},
        {"huge shape", header(R"({"t":{"dtype":"F64","shape":[4294967296,4294967296],"data_offsets":[0,8]}})", 8), "too large"},
        {"entry not object", header(R"({"t":3})", 0), "is not an object"},
    };
    for (const auto &c : cases) {
        const std::string message = parseError(c.bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(message.rfind("f.safetensors: ", 0), 0u) << c.what;
    }
}

TEST(SafeTensors, RandomDamageNeverCrashes)
{
    dunmar::test::Mutator mutator(20261217);
    dunmar::test::ReachCount byteDamage, headerDamage;
    const SafeTensorsWriter w = smallFile();
    const auto valid = w.image();
    const QJsonObject header = QJsonDocument::fromJson(QByteArray::fromStdString(w.header())).object();
    std::vector<std::uint8_t> payloadBytes(valid.end() - 4 * 4 - 2 * 2 - 3 * 4, valid.end());
    auto check = [](const std::vector<std::uint8_t> &bytes, dunmar::test::ReachCount &reach) {
        try {
            const TensorIndex index = parseSafeTensors(bytes.data(), bytes.size(), "r");
            for (const auto &[name, t] : index.tensors) {
                ASSERT_GE(t.data, bytes.data());
                ASSERT_LE(t.data + t.bytes, bytes.data() + bytes.size());
                ASSERT_EQ(std::uint64_t(t.elements()) * dtypeSize(t.dtype), t.bytes);
            }
            reach.count(true);
        } catch (const Error &) {
            reach.count(false);
        }
    };
    for (int i = 0; i < 3000; ++i) {
        const QByteArray damaged = mutator.mutateBytes(QByteArray(reinterpret_cast<const char *>(valid.data()), qsizetype(valid.size())));
        check(std::vector<std::uint8_t>(damaged.begin(), damaged.end()), byteDamage);
        const QJsonValue mutated = mutator.mutate(header, 1 + mutator.below(3));
        const QByteArray json = QJsonDocument(mutated.toObject()).toJson(QJsonDocument::Compact);
        check(imageWithHeader(json.toStdString(), payloadBytes), headerDamage);
    }
    // Some damage leaves a readable file (a byte flipped in the data, a metadata value changed).
    EXPECT_TRUE(byteDamage.atLeast(5)) << byteDamage.reached << "/" << byteDamage.tried;
    EXPECT_TRUE(headerDamage.atLeast(10)) << headerDamage.reached << "/" << headerDamage.tried;
    EXPECT_LT(headerDamage.reached, headerDamage.tried);
}

TEST(SafeTensors, ShardedFolderAndMissingFiles)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    SafeTensorsWriter a, b;
    a.addF32("x", {1}, {1.f});
    b.addF32("y", {2}, {2.f, 3.f});
    a.write(root + "/model-00001-of-00002.safetensors");
    b.write(root + "/model-00002-of-00002.safetensors");
    auto writeIndex = [&](const std::string &map) {
        std::ofstream(root + "/model.safetensors.index.json") << "{\"metadata\":{},\"weight_map\":{" << map << "}}";
    };
    writeIndex(R"("x":"model-00001-of-00002.safetensors","y":"model-00002-of-00002.safetensors")");
    auto store = TensorStore::openFolder(root);
    EXPECT_EQ(store->get("y").dim(0), 2);
    EXPECT_NE(store->find("x"), nullptr);

    auto errorOf = [&]() -> std::string {
        try {
            TensorStore::openFolder(root);
        } catch (const Error &e) {
            return e.what();
        }
        return {};
    };
    writeIndex(R"("x":"../model-00001-of-00002.safetensors")");
    EXPECT_NE(errorOf().find("invalid shard"), std::string::npos);
    writeIndex(R"("x":"model-00001-of-00002.safetensors","z":"model-00002-of-00002.safetensors")");
    EXPECT_NE(errorOf().find("\"z\" listed in the index is missing"), std::string::npos);
    writeIndex(R"("x":"model-00003-of-00003.safetensors")");
    EXPECT_NE(errorOf().find("model-00003-of-00003.safetensors: cannot open"), std::string::npos);
    std::remove((root + "/model.safetensors.index.json").c_str());
    EXPECT_NE(errorOf().find("no model.safetensors"), std::string::npos);
}

TEST(ModelConfig, ReadsQuantizationAndRejectsOtherArchitectures)
{
    const auto c = ModelConfig::fromJson(R"({"model_type":"qwen3_moe","hidden_size":64,"num_hidden_layers":2,
        "num_attention_heads":4,"num_key_value_heads":2,"head_dim":32,"vocab_size":100,"num_experts":8,
        "num_experts_per_tok":2,"moe_intermediate_size":32,"norm_topk_prob":true,"eos_token_id":[5,7],
        "quantization":{"group_size":64,"bits":4,"model.layers.0.mlp.gate":{"group_size":64,"bits":8}}})", "config.json");
    EXPECT_EQ(c.family, Family::Qwen3Moe);
    EXPECT_EQ(c.quantization.bits, 4);
    EXPECT_EQ(c.quantization.groupSize, 64);
    EXPECT_EQ(c.quantizationOf("model.layers.0.mlp.gate").bits, 8);
    EXPECT_EQ(c.quantizationOf("model.layers.1.mlp.gate").bits, 4);
    EXPECT_EQ(c.eosTokenIds, (std::vector<int>{5, 7}));
    EXPECT_TRUE(c.isMoeLayer(1));

    auto errorOf = [](const char *json) -> std::string {
        try {
            ModelConfig::fromJson(json, "config.json");
        } catch (const Error &e) {
            return e.what();
        }
        return {};
    };
    EXPECT_NE(errorOf(R"({"model_type":"gemma3"})").find("model_type \"gemma3\" is not one"), std::string::npos);
    EXPECT_NE(errorOf(R"({"model_type":"qwen3","hidden_size":64})").find("\"intermediate_size\" is missing"), std::string::npos);
    EXPECT_NE(errorOf(R"({"model_type":"llama","hidden_size":64,"num_hidden_layers":1,"num_attention_heads":3,
        "num_key_value_heads":2,"vocab_size":9,"intermediate_size":8})").find("multiple"), std::string::npos);
    EXPECT_NE(errorOf("[1]").find("config.json: not a JSON object"), std::string::npos);
}
