#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dunmar::nn {

enum class DType { Bool, U8, I8, U16, I16, F16, BF16, U32, I32, F32, F64, I64, U64 };

std::size_t dtypeSize(DType type);
const char *dtypeName(DType type);

// A read-only memory map of one file; unmapped on destruction.
class MappedFile
{
public:
    explicit MappedFile(const std::string &path); // throws Error
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
};

// One tensor inside a mapped file: never a copy.
struct Tensor
{
    std::string name;
    DType dtype = DType::F32;
    std::vector<std::int64_t> shape;
    const std::uint8_t *data = nullptr;
    std::size_t bytes = 0;

    std::int64_t dim(int i) const { return shape.at(std::size_t(i)); }
    std::int64_t elements() const;
};

// The tensors of one file, checked: every entry has a known dtype, a shape
// whose size matches its byte range, a range inside the data part, and no two
// ranges overlap.
struct TensorIndex
{
    std::map<std::string, Tensor> tensors;
    std::map<std::string, std::string> metadata;
};

// Parses a safetensors image held in memory; `label` names it in errors.
TensorIndex parseSafeTensors(const std::uint8_t *data, std::size_t size, const std::string &label);

// The tensors of a model folder: model.safetensors, or the shards listed by
// model.safetensors.index.json, all mapped.
class TensorStore
{
public:
    static std::unique_ptr<TensorStore> openFolder(const std::string &folder); // throws Error
    static std::unique_ptr<TensorStore> openFiles(const std::vector<std::string> &paths);

    const Tensor *find(const std::string &name) const;
    const Tensor &get(const std::string &name) const; // throws Error naming the tensor
    const std::map<std::string, Tensor> &all() const { return m_tensors; }
    std::size_t mappedBytes() const;
    std::vector<std::string> paths() const;
    // Every mapped page handed back (letPagesGo): what a load read of the
    // files stays resident otherwise, a whole large page of the file's cache
    // for each small tensor read.
    void letPagesGo() const;

private:
    std::vector<std::unique_ptr<MappedFile>> m_files;
    std::map<std::string, Tensor> m_tensors;
};

// The whole pages of a range of a read-only file map handed back to the
// system; read again from the file where touched later.
void letPagesGo(const void *data, std::size_t bytes);
// The same, 2 MB of the map at a time on the pool's threads (a ThreadPool):
// a large range's take a while.
template <class Pool>
void letPagesGo(const void *data, std::size_t bytes, Pool &pool)
{
    constexpr std::uintptr_t kPiece = std::uintptr_t(2) << 20; // a multiple of the page: pieces meet on page edges
    const auto begin = reinterpret_cast<std::uintptr_t>(data), end = begin + bytes;
    const std::uintptr_t first = begin / kPiece * kPiece;
    pool.parallelFor(int((end - first + kPiece - 1) / kPiece), [&](int i) {
        const std::uintptr_t from = std::max(begin, first + std::uintptr_t(i) * kPiece);
        const std::uintptr_t to = std::min(end, first + std::uintptr_t(i + 1) * kPiece);
        letPagesGo(reinterpret_cast<const void *>(from), to - from);
    });
}

float bf16ToFloat(std::uint16_t v);
std::uint16_t floatToBf16(float v);
float f16ToFloat(std::uint16_t v);

} // namespace dunmar::nn
