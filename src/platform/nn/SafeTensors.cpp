#include "platform/nn/SafeTensors.h"

#include "platform/JsonNumber.h"
#include "platform/nn/Error.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunmar::nn {

namespace {

struct DTypeName { const char *name; DType type; std::size_t size; };
constexpr DTypeName kDTypes[] = {
    {"BOOL", DType::Bool, 1}, {"U8", DType::U8, 1}, {"I8", DType::I8, 1},
    {"U16", DType::U16, 2}, {"I16", DType::I16, 2}, {"F16", DType::F16, 2},
    {"BF16", DType::BF16, 2}, {"U32", DType::U32, 4}, {"I32", DType::I32, 4},
    {"F32", DType::F32, 4}, {"F64", DType::F64, 8}, {"I64", DType::I64, 8},
    {"U64", DType::U64, 8},
};

bool readCount(const QJsonValue &value, std::uint64_t &out)
{
    const auto n = value.isDouble() ? json::toInteger(value.toDouble(), 0, qint64(1) << 53) : std::nullopt;
    if (!n)
        return false;
    out = std::uint64_t(*n);
    return true;
}

[[noreturn]] void fail(const std::string &label, const std::string &why)
{
    throw Error(label + ": " + why);
}

} // namespace

std::size_t dtypeSize(DType type)
{
    for (const auto &d : kDTypes)
        if (d.type == type)
            return d.size;
    return 0;
}

const char *dtypeName(DType type)
{
    for (const auto &d : kDTypes)
        if (d.type == type)
            return d.name;
    return "?";
}

std::int64_t Tensor::elements() const
{
    std::int64_t n = 1;
    for (auto d : shape)
        n *= d;
    return n;
}

float bf16ToFloat(std::uint16_t v)
{
    const std::uint32_t bits = std::uint32_t(v) << 16;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::uint16_t floatToBf16(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    if ((bits & 0x7fffffffu) > 0x7f800000u)
        return std::uint16_t((bits >> 16) | 0x40);
    bits += 0x7fffu + ((bits >> 16) & 1u); // round to nearest even
    return std::uint16_t(bits >> 16);
}

float f16ToFloat(std::uint16_t h)
{
    const std::uint32_t sign = std::uint32_t(h & 0x8000) << 16;
    std::uint32_t exp = (h >> 10) & 0x1f;
    std::uint32_t mant = h & 0x3ff;
    std::uint32_t bits;
    if (exp == 0) {
        if (mant == 0) {
            bits = sign;
        } else {
            exp = 127 - 15 + 1;
            while ((mant & 0x400) == 0) {
                mant <<= 1;
                --exp;
            }
            mant &= 0x3ff;
            bits = sign | (exp << 23) | (mant << 13);
        }
    } else if (exp == 31) {
        bits = sign | 0x7f800000u | (mant << 13);
    } else {
        bits = sign | ((exp + 127 - 15) << 23) | (mant << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

MappedFile::MappedFile(const std::string &path) : m_path(path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(path, std::string("cannot open (") + std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(path, "not a regular file");
    }
    m_size = std::size_t(st.st_size);
    if (m_size > 0) {
        void *p = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
            ::close(fd);
            fail(path, std::string("cannot map (") + std::strerror(errno) + ")");
        }
        m_data = static_cast<const std::uint8_t *>(p);
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<std::uint8_t *>(m_data), m_size);
}

TensorIndex parseSafeTensors(const std::uint8_t *data, std::size_t size, const std::string &label)
{
    if (size < 8)
        fail(label, "file too short for a tensor header (" + std::to_string(size) + " bytes)");
    std::uint64_t headerSize = 0;
    for (int i = 7; i >= 0; --i)
        headerSize = (headerSize << 8) | data[i];
    if (headerSize == 0 || headerSize > size - 8)
        fail(label, "header length " + std::to_string(headerSize) + " runs past the end of the file ("
                        + std::to_string(size) + " bytes): file cut short?");
    if (headerSize > (std::uint64_t(1) << 30))
        fail(label, "header larger than 1 GiB");
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 8), qsizetype(headerSize)), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        fail(label, "header is not a JSON object (" + err.errorString().toStdString() + ")");

    const std::uint8_t *payload = data + 8 + headerSize;
    const std::uint64_t payloadSize = size - 8 - headerSize;
    TensorIndex index;
    struct Range { std::uint64_t begin, end; const std::string *name; };
    std::vector<Range> ranges;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string name = it.key().toStdString();
        if (name == "__metadata__") {
            if (!it.value().isObject())
                fail(label, "__metadata__ is not an object");
            const QJsonObject meta = it.value().toObject();
            for (auto m = meta.begin(); m != meta.end(); ++m) {
                if (!m.value().isString())
                    fail(label, "__metadata__ value of \"" + m.key().toStdString() + "\" is not a string");
                index.metadata[m.key().toStdString()] = m.value().toString().toStdString();
            }
            continue;
        }
        const std::string where = "tensor \"" + name + "\"";
        if (!it.value().isObject())
            fail(label, where + " is not an object");
        const QJsonObject entry = it.value().toObject();
        Tensor t;
        t.name = name;
        const QString dtype = entry.value(QLatin1String("dtype")).toString();
        bool known = false;
        std::size_t elemSize = 0;
        for (const auto &d : kDTypes) {
            if (dtype == QLatin1String(d.name)) {
                t.dtype = d.type;
                elemSize = d.size;
                known = true;
            }
        }
        if (!known)
            fail(label, where + " has unknown dtype \"" + dtype.toStdString() + "\"");
        const QJsonValue shape = entry.value(QLatin1String("shape"));
        if (!shape.isArray() || shape.toArray().size() > 8)
            fail(label, where + " has no valid shape");
        std::uint64_t count = 1;
        for (const QJsonValue &d : shape.toArray()) {
            std::uint64_t n = 0;
            if (!readCount(d, n))
                fail(label, where + " has a shape entry that is not a count");
            if (n != 0 && count > (std::uint64_t(1) << 62) / n)
                fail(label, where + " shape is too large");
            count *= n;
            t.shape.push_back(std::int64_t(n));
        }
        const QJsonArray offsets = entry.value(QLatin1String("data_offsets")).toArray();
        std::uint64_t begin = 0, end = 0;
        if (offsets.size() != 2 || !readCount(offsets[0], begin) || !readCount(offsets[1], end))
            fail(label, where + " has no valid data_offsets");
        if (begin > end || end > payloadSize)
            fail(label, where + " data range [" + std::to_string(begin) + ", " + std::to_string(end)
                            + ") lies outside the data (" + std::to_string(payloadSize) + " bytes)");
        if (count > (std::uint64_t(1) << 62) / elemSize || end - begin != count * elemSize)
            fail(label, where + " byte range does not match its shape and dtype");
        t.data = payload + begin;
        t.bytes = std::size_t(end - begin);
        auto [pos, inserted] = index.tensors.emplace(name, std::move(t));
        (void)inserted;
        ranges.push_back({begin, end, &pos->first});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) {
        return a.begin < b.begin || (a.begin == b.begin && a.end < b.end);
    });
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].begin < ranges[i - 1].end)
            fail(label, "tensors \"" + *ranges[i - 1].name + "\" and \"" + *ranges[i].name + "\" overlap");
    }
    return index;
}

std::unique_ptr<TensorStore> TensorStore::openFiles(const std::vector<std::string> &paths)
{
    auto store = std::unique_ptr<TensorStore>(new TensorStore);
    for (const auto &path : paths) {
        auto file = std::make_unique<MappedFile>(path);
        TensorIndex index = parseSafeTensors(file->data(), file->size(), path);
        for (auto &[name, tensor] : index.tensors) {
            if (store->m_tensors.count(name))
                fail(path, "tensor \"" + name + "\" appears in more than one file");
            store->m_tensors.emplace(name, std::move(tensor));
        }
        store->m_files.push_back(std::move(file));
    }
    return store;
}

std::unique_ptr<TensorStore> TensorStore::openFolder(const std::string &folder)
{
    const QString dir = QString::fromStdString(folder);
    const QString single = dir + QLatin1String("/model.safetensors");
    const QString indexPath = dir + QLatin1String("/model.safetensors.index.json");
    if (QFileInfo::exists(indexPath)) {
        QFile f(indexPath);
        const std::string label = indexPath.toStdString();
        if (!f.open(QIODevice::ReadOnly))
            fail(label, "cannot be read");
        if (f.size() > (64 << 20))
            fail(label, "index larger than 64 MiB");
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        const QJsonValue map = doc.object().value(QLatin1String("weight_map"));
        if (err.error != QJsonParseError::NoError || !map.isObject())
            fail(label, "no weight_map object");
        std::vector<std::string> shards;
        std::map<std::string, std::string> expected;
        const QJsonObject weights = map.toObject();
        for (auto it = weights.begin(); it != weights.end(); ++it) {
            const QString shard = it.value().toString();
            // Shards sit next to the index: a plain file name, never a path.
            if (shard.isEmpty() || shard.contains(QLatin1Char('/')) || shard.contains(QLatin1Char('\\'))
                || shard.startsWith(QLatin1Char('.')) || !shard.endsWith(QLatin1String(".safetensors")))
                fail(label, "weight_map names an invalid shard \"" + shard.toStdString() + "\"");
            const std::string path = (dir + QLatin1Char('/') + shard).toStdString();
            if (std::find(shards.begin(), shards.end(), path) == shards.end())
                shards.push_back(path);
            expected[it.key().toStdString()] = path;
        }
        if (shards.empty())
            fail(label, "weight_map is empty");
        auto store = openFiles(shards);
        for (const auto &[name, path] : expected) {
            if (!store->find(name))
                fail(path, "tensor \"" + name + "\" listed in the index is missing");
        }
        return store;
    }
    if (!QFileInfo::exists(single))
        fail(folder, "no model.safetensors or model.safetensors.index.json");
    return openFiles({single.toStdString()});
}

const Tensor *TensorStore::find(const std::string &name) const
{
    auto it = m_tensors.find(name);
    return it == m_tensors.end() ? nullptr : &it->second;
}

const Tensor &TensorStore::get(const std::string &name) const
{
    const Tensor *t = find(name);
    if (!t)
        throw Error("missing tensor \"" + name + "\"");
    return *t;
}

std::vector<std::string> TensorStore::paths() const
{
    std::vector<std::string> out;
    for (const auto &f : m_files)
        out.push_back(f->path());
    return out;
}

void letPagesGo(const void *data, std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page, last = (begin + bytes) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

void TensorStore::letPagesGo() const
{
    // The map covers the file's last page whole, so it goes too.
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    for (const auto &f : m_files)
        nn::letPagesGo(f->data(), (f->size() + page - 1) / page * page);
}

std::size_t TensorStore::mappedBytes() const
{
    std::size_t n = 0;
    for (const auto &f : m_files)
        n += f->size();
    return n;
}

} // namespace dunmar::nn
