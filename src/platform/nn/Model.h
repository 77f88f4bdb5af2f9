#pragma once

#include "platform/nn/FourBitFeedback.h"
#include "platform/nn/FourBitFile.h"
#include "platform/nn/Kernels.h"
#include "platform/nn/LargePages.h"
#include "platform/nn/ModelConfig.h"
#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"

#include <atomic>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dunmar::nn {

// A weight matrix y = W x: 4-bit weights read in place by the fast kernels,
// anything else (other bit widths, bf16/f16/f32) expanded to float at load.
struct Linear
{
    int rows = 0;
    int cols = 0;
    bool packed = false;
    Q4View q4;
    Q8View q8;                  // the eight-bit form, where `weights` is set
    LargeVector<float> dense;
    std::vector<float> bias;
    std::size_t bytesRead = 0;  // bytes one full product reads
    std::shared_ptr<const void> owned; // what q4 or q8 points into when the weights were made at load
    // The float tensor the rows were read from (first value `sourceOffset`),
    // so that rowToFloat still reads them once `dense` is dropped.
    const Tensor *source = nullptr;
    std::size_t sourceOffset = 0;

    bool eightBit() const { return q8.weights != nullptr; }
    bool isDense() const { return !packed && !eightBit(); }

    // prefix.weight (+ .scales, .biases when quantised); `index` picks one
    // matrix of a stacked [n, rows, …] tensor (the experts).
    // A pool converts a float tensor's rows in pieces.
    static Linear load(const TensorStore &store, const ModelConfig &config, const std::string &prefix,
                       int rows, int cols, int index = -1, ThreadPool *pool = nullptr);
    // The float tensor's shape checked and its bias read, its rows left in
    // the file (`source`, read by rowToFloat): the shell a kept 4-bit form fills.
    static Linear mapped(const TensorStore &store, const std::string &prefix, int rows, int cols, int index = -1);
    // The dense float row r (for embeddings and checks).
    void rowToFloat(int r, float *out) const;

    // The same matrix in the 4-bit group-wise form of the quantised model
    // files (per group of `groupSize` columns a bf16 scale and bias, values
    // 0 to 15), where its columns divide into groups; else unchanged. With a
    // pool, its threads share the rows.
    // Given what is known of the inputs the product meets, the form is fitted
    // to err least on them (FourBitFeedback.h).
    static Linear fourBit(Linear dense, int groupSize = 64, ThreadPool *pool = nullptr,
                          const InputFactor *inputs = nullptr);
    // The same matrix in int8 blocks of 64 columns, each block by its largest
    // magnitude (as the kernels quantise activations), where its columns
    // divide into blocks; else unchanged. rowToFloat still gives the float
    // rows of the tensor it was read from.
    static Linear eightBit(const Linear &dense, const Kernels &kernels, ThreadPool *pool = nullptr);
};

// How a model's float weights (bf16, f16, f32) are held: as published, or
// turned into the 4-bit form at load (the attention and MLP products; the
// head takes an eight-bit form, and the embeddings are read as published).
// Given calibration tokens, the 4-bit form is fitted to the inputs those
// tokens bring to each product.
enum class LoadedWeights { AsPublished, FourBit };

// int8 activations of n rows, in the kernels' block layout.
struct QuantizedActs
{
    int cols = 0;
    int n = 0;
    std::vector<std::int8_t> q;
    std::vector<float> d, sums;
    const float *source = nullptr; // the float rows (kept by the caller), for dense weights

    void quantize(const float *x, int rows, int columns, ThreadPool &pool, const Kernels &kernels);
    QuantizedRow row(int t) const;
};

// Keys and values of every layer for the positions seen so far, as half floats;
// grows with the context. A key-value head's positions lie side by side, so its
// attention reads one stretch front to back.
class KvCache
{
public:
    int length() const { return m_length; }
    void clear() { m_length = 0; }
    // Keeps the first n positions (all, when there are fewer).
    void truncate(int n) { m_length = n < m_length ? (n > 0 ? n : 0) : m_length; }
    std::size_t bytes() const;

private:
    friend class Model;
    void ensure(int layers, int heads, int headDim, int positions);
    // Head `head`'s keys (values) of `layer` from position `pos` on, headDim apart.
    std::uint16_t *keys(int layer, int head, int pos) { return at(m_k, layer, head, pos); }
    std::uint16_t *values(int layer, int head, int pos) { return at(m_v, layer, head, pos); }
    std::uint16_t *at(std::vector<std::vector<std::uint16_t>> &side, int layer, int head, int pos)
    {
        return side[std::size_t(layer)].data() + (std::size_t(head) * std::size_t(m_capacity) + std::size_t(pos)) * std::size_t(m_headDim);
    }
    int m_length = 0;
    int m_capacity = 0;
    int m_heads = 0;
    int m_headDim = 0;
    std::vector<std::vector<std::uint16_t>> m_k, m_v;
};

class Model
{
public:
    // Reads config.json and the safetensors of `folder`; throws Error naming
    // the file and the reason. `kernels` is the set the products run on.
    static std::unique_ptr<Model> load(const std::string &folder, ThreadPool &pool = ThreadPool::shared(),
                                       const Kernels &kernels = nn::kernels(),
                                       LoadedWeights weights = LoadedWeights::AsPublished,
                                       const std::vector<int> &calibration = {});
    ~Model();

    const ModelConfig &config() const { return m_config; }
    ThreadPool &pool() const { return m_pool; }
    const Kernels &kernelSet() const { return m_kernels; }

    // Runs `n` tokens at the next positions of `cache` and appends them to it.
    // Writes the logits of the last token (vocabSize floats), or of every token
    // (n × vocabSize) when allLogits.
    void forward(const int *tokens, int n, KvCache &cache, float *logits, bool allLogits = false);

    // Bytes of weights one decode step reads, and multiply-adds one token needs.
    std::size_t decodeBytesPerToken() const;
    double macsPerToken(bool withHead) const;
    std::size_t mappedBytes() const;
    // Bytes of weights the model holds itself or maps from its kept 4-bit file.
    std::size_t ownedBytes() const;
    // The 4-bit form was read from the file kept beside the model, not made.
    bool fourBitFromFile() const { return m_fourBitFromFile; }

    // Runs only the first n layers (0: all). For measuring the cost of one
    // layer on large shapes; the output is then no model's answer.
    void setLayerLimit(int n) { m_layerLimit = n; }

private:
    struct Expert { Linear gate, up, down; };
    struct Layer
    {
        std::vector<float> inputNorm, postNorm, qNorm, kNorm;
        Linear q, k, v, o;
        Linear gate, up, down;     // dense MLP
        Linear router;             // MoE
        std::vector<Expert> experts;
        bool moe = false;
    };

    Model(ModelConfig config, std::unique_ptr<TensorStore> store, ThreadPool &pool, const Kernels &kernels);
    // Sums of x xᵀ over each product's inputs, while it is set; the products
    // of one input share theirs.
    struct InputMoments
    {
        struct Sum { LargeVector<double> xx; std::size_t count = 0; };
        std::map<const Linear *, std::shared_ptr<Sum>> sums;
        void add(const std::vector<const Linear *> &products, const float *rows, int n, ThreadPool &pool);
    };
    // The calibration tokens' way through the layers loaded so far, in float,
    // and what each product of the layer last run met.
    struct Calibration
    {
        std::vector<int> tokens;
        std::vector<float> hidden; // tokens × hidden size: the next layer's input
        KvCache cache;
        // The mean of x xᵀ over the inputs of each product of the layer last run.
        std::map<const Linear *, std::shared_ptr<InputMoments::Sum>> moments;
    };
    void loadWeights(LoadedWeights weights, const std::vector<int> &calibration, const std::string &folder);
    // The kept 4-bit form (KeptFourBit.cpp): what it is made from, its
    // products in the file's order, taking it (false, nothing changed, where
    // it does not fit this model) and keeping the one just made.
    FourBitSources fourBitSources(const std::string &folder, const std::vector<int> &calibration) const;
    static std::vector<Linear *> fourBitProducts(std::vector<Layer> &layers);
    bool takeKeptForm(const std::shared_ptr<const FourBitFile> &file);
    bool keepForm(const std::string &path, const FourBitSources &sources, const std::string &digests);
    void setRotary();
    void startCalibration(const std::vector<int> &tokens, Calibration &calibration);
    void calibrateLayer(int layer, Calibration &calibration);
    void runLayer(int layer, int n, int start, KvCache &cache);
    const Linear &head() const;
    void matmul(const Linear &w, const QuantizedActs &x, float *out);
    void matmuls(std::initializer_list<std::pair<const Linear *, float *>> products, const QuantizedActs &x);
    void attention(int layer, int n, int start, KvCache &cache);
    // Positions t0 .. t1 of the chunk × the query heads of key-value head kvh,
    // over the cache (their keys and values already in it).
    void attendTile(int layer, int start, int t0, int t1, int kvh, KvCache &cache);
    void rotaryTable(int position, float *cs) const;
    void rotateHead(float *x, const std::vector<float> &norm, const float *cs) const;
    // One token's layer in four hand-outs of work (DecodeStep.cpp); false
    // when the layer's weights or the context call for the general path.
    bool decodeLayer(int layer, int start, KvCache &cache);
    void mlp(const Layer &layer, int n);
    void moe(const Layer &layer, int n);
    void ensureScratch(int n);
    void run(const int *tokens, int n, KvCache &cache, float *logits, bool allLogits);

    ModelConfig m_config;
    std::unique_ptr<TensorStore> m_store;
    ThreadPool &m_pool;
    const Kernels &m_kernels;
    Linear m_embed, m_head;
    Linear m_eightBitHead; // the head's eight-bit form, in the 4-bit model
    bool m_tied = false;
    std::vector<float> m_finalNorm;
    std::vector<Layer> m_layers;
    std::vector<float> m_invFreq;
    int m_layerLimit = 0;
    bool m_fourBitFromFile = false;
    InputMoments *m_moments = nullptr;

    // Scratch, reused between calls.
    std::vector<float> m_x, m_h, m_qb, m_kb, m_vb, m_attn, m_g, m_u, m_out, m_rotary;
    struct Product { const Linear *w; float *out; int r0, r1; };
    std::vector<Product> m_products;
    struct MoeSlot { int expert, offset, count; };
    struct MoeTask { int slot, r0, r1, which; };
    struct MoeScratch
    {
        std::vector<float> router, gathered, g, u, down;
        std::vector<std::pair<int, float>> chosen; // n × experts per token
        std::vector<std::vector<int>> tokensOf;
        std::vector<int> order, rowToken;
        std::vector<MoeSlot> slots;
        std::vector<MoeTask> tasks;
        QuantizedActs in, mid;
    } m_moe;
    QuantizedActs m_acts, m_acts2;
    // The one-token layer's pieces of query (product 0), key (1) and value (2)
    // rows, by key-value head, and the counters of what each piece completes.
    struct DecodePiece { int product, r0, r1, head; };
    std::vector<DecodePiece> m_decodePieces;
    std::unique_ptr<std::atomic<int>[]> m_decodeCounts;
    std::size_t m_decodeCountsSize = 0;
};

} // namespace dunmar::nn
