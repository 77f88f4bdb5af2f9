#pragma once

#include "platform/nn/SafeTensors.h"
#include "platform/nn/whisper/HalfMatmul.h"
#include "platform/nn/whisper/Int8Matmul.h"
#include "platform/nn/whisper/WhisperConfig.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace dunmar::nn {

class ThreadPool;

// How the matrix products run: on int8 weights quantised per output row at
// load and activations per row as they come (Int8Matmul.h), or on the
// published weights in float.
enum class WhisperProducts { Int8, Float };

// The products a model is best run on: int8 from a width of 512, float below.
// The narrowest published model (whisper-tiny, 384 wide) hears Russian so
// poorly that the int8 roundings tip its greedy decoding into repeat loops
// that its float form does not fall into (whisper_models_bench).
WhisperProducts preferredProducts(const WhisperConfig &config);

// The Whisper network on the published weights (model.safetensors, fp16 read
// in place): the convolutional front and the encoder over one window of
// log-mel features, and the decoder with its key-value cache.
class WhisperModel
{
public:
    static std::unique_ptr<WhisperModel> openFolder(const std::string &folder,
                                                    WhisperProducts products = WhisperProducts::Int8); // throws Error
    WhisperModel(WhisperConfig config, std::unique_ptr<TensorStore> tensors, WhisperProducts products = WhisperProducts::Int8);
    ~WhisperModel();

    const WhisperConfig &config() const { return m_config; }
    WhisperProducts products() const { return m_products; }
    void setPool(ThreadPool *pool) { m_pool = pool; }

    // mel: melBins rows × melFrames columns. Returns sourcePositions × dModel.
    std::vector<float> encode(const float *mel) const;

    // One decoding of one window: the cross-attention keys and values of the
    // encoder states in fp16 (per layer head by head, shared by the copies of
    // a state), and
    // the self-attention cache of the tokens so far.
    struct State
    {
        int length = 0;                          // tokens in the cache
        std::vector<std::shared_ptr<const std::vector<std::uint16_t>>> crossK, crossV;
        std::vector<std::vector<float>> selfK, selfV;
    };
    std::unique_ptr<State> start(const std::vector<float> &encoded) const;
    // Drops the cache after the first `length` tokens (a new pass from a shared prefix).
    static void truncate(State &state, int length) { state.length = std::min(state.length, length); }

    // Appends `tokens` and returns the logits (vocabSize) after the last one.
    // With `alignment`, appends for each token the attention rows of the
    // alignment heads (heads × sourcePositions, in the order of the config).
    // While decodings hold seats, their one-token steps wait for each other
    // and run as one batch, the products reading each weight once for all.
    std::vector<float> decode(State &state, const std::vector<int> &tokens, std::vector<float> *alignment = nullptr) const;

    // Several states' steps at once: the logits after each one's last token.
    struct Step
    {
        State *state = nullptr;
        std::vector<int> tokens;
        std::vector<float> *alignment = nullptr;
        std::vector<float> logits;
    };
    void decodeSteps(std::span<Step> steps) const;

    // Bytes of weights one decoder step reads: each product in the form it
    // runs (int8 values with their steps and sums, or the published floats),
    // the cross-attention's keys and values, made once a window, left out.
    std::size_t decoderBytesPerStep() const;

private:
    struct Batcher;

public:
    // A decoding that steps one token at a time for as long as it is held.
    class BatchSeat
    {
    public:
        explicit BatchSeat(const WhisperModel &model);
        ~BatchSeat();
        BatchSeat(const BatchSeat &) = delete;
        BatchSeat &operator=(const BatchSeat &) = delete;

    private:
        Batcher *m_batcher;
    };

private:
    struct Batcher
    {
        struct Request
        {
            Step step;
            bool done = false;
            std::exception_ptr failure;
        };
        mutable std::mutex mutex;
        std::condition_variable changed;
        int seats = 0;
        bool leading = false;
        std::vector<Request *> queue;
        int seated() const;
        std::vector<float> decode(const WhisperModel &model, State &state, int token, std::vector<float> *alignment);
    };
    struct Linear
    {
        WeightMatrix w;
        std::vector<float> b;
        Int8Matrix q; // with WhisperProducts::Int8 (empty where the width does not fit)
        // With WhisperProducts::Float, float32 weights that are all fp16 values, as fp16 (w reads them).
        std::shared_ptr<const std::vector<std::uint16_t>> halves;
        bool quantised() const { return q.rows > 0; }
    };
    // One output of a product: y = x · wᵀ + b, or y += that.
    struct Out { const Linear *l; float *y; bool accumulate = false; };
    // The products of the same rows, in int8 or in float as the model runs them.
    void product(const float *x, int m, std::initializer_list<Out> outs, Inputs inputs = Inputs::Float) const;
    // Whether those products run in int8; then on rows already quantised.
    bool inInt8(std::initializer_list<Out> outs) const;
    void product(const Int8Rows &rows, std::initializer_list<Out> outs) const;
    struct Norm { std::vector<float> g, b; };
    struct Layer
    {
        Norm attnNorm, crossNorm, ffnNorm;
        Linear q, k, v, o, cq, ck, cv, co, fc1, fc2;
    };
    void load();
    Linear linearAt(const std::string &name, int out, int in, bool bias) const;
    Norm normAt(const std::string &name) const;
    std::vector<float> floats(const std::string &name, std::int64_t count) const;
    const Tensor &tensor(const std::string &name) const;
    ThreadPool &pool() const;

    // y = the rows normalised; also quantised into `quantised` where given.
    void layerNorm(const float *x, int m, const Norm &n, float *y, Int8Rows *quantised = nullptr) const;
    // One-token steps in one job on the pool (WhisperStep.cpp): false, doing
    // nothing, where they do not fit it.
    bool decodeStepsInOneJob(std::span<Step> steps) const;
    // The alignment heads' rows of a step (kept: per layer, its heads' rows) after its alignment.
    void appendAlignment(Step &step, const std::vector<std::vector<float>> &kept) const;
    void gelu(float *x, std::size_t n) const;
    // GELU over m rows of k in place, each row then quantised into out.
    void geluQuantised(float *x, int m, int k, Int8Rows &out) const;

    WhisperConfig m_config;
    std::unique_ptr<TensorStore> m_tensors;
    WhisperProducts m_products = WhisperProducts::Int8;
    ThreadPool *m_pool = nullptr;
    std::string m_prefix;
    Linear m_conv1, m_conv2;
    std::vector<float> m_encoderPositions, m_decoderPositions;
    std::vector<Layer> m_encoder, m_decoder;
    Norm m_encoderNorm, m_decoderNorm;
    WeightMatrix m_embed;
    Linear m_logits; // the token embeddings as the output product
    std::vector<std::vector<int>> m_alignmentByLayer; // per decoder layer, its heads in the list
    mutable Batcher m_batcher;
};

} // namespace dunmar::nn
