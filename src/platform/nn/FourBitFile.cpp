#include "platform/nn/FourBitFile.h"

#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunmar::nn {

namespace {

constexpr char kFileMagic[8] = {'D', 'M', 'R', '4', 'B', 'I', 'T', '1'};
constexpr std::size_t kFileAlign = 64;
constexpr std::size_t kSumPiece = std::size_t(4) << 20; // bytes one thread sums at a time
constexpr std::uint64_t kSumMul = 0x9e3779b97f4a7c15ull;
// The fixed fields: magic, checksum, header bytes, arrays, and the bytes of
// the way it was made, the files' identities and their digests.
constexpr std::size_t kFileFixed = 56;

std::uint64_t rotateLeft(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Each step a bijection of the lane given the word and of the word given the
// lane: a changed word always changes the piece's sum.
std::uint64_t pieceSum(const std::uint8_t *p, std::size_t n, std::uint64_t seed)
{
    std::uint64_t lane[4] = {seed, seed ^ 0x243f6a8885a308d3ull, seed ^ 0x13198a2e03707344ull, seed ^ 0xa4093822299f31d0ull};
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int l = 0; l < 4; ++l) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * std::size_t(l), 8);
            lane[l] = rotateLeft((lane[l] ^ w) * kSumMul, 29);
        }
    std::uint8_t tail[32] = {};
    std::memcpy(tail, p + i, n - i);
    for (int l = 0; l < 4; ++l) {
        std::uint64_t w;
        std::memcpy(&w, tail + 8 * l, 8);
        lane[l] = rotateLeft((lane[l] ^ w) * kSumMul, 29);
    }
    std::uint64_t h = std::uint64_t(n) * kSumMul;
    for (const std::uint64_t l : lane)
        h = rotateLeft((h ^ l) * kSumMul, 31);
    return h;
}

std::uint64_t fileWord(const std::uint8_t *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void putFileWord(std::string &out, std::uint64_t v)
{
    out.append(reinterpret_cast<const char *>(&v), 8);
}

bool writeAll(int fd, const void *data, std::size_t bytes)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, std::min<std::size_t>(bytes, std::size_t(1) << 30));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        bytes -= std::size_t(n);
    }
    return true;
}

} // namespace

std::string fourBitFilePath(const std::string &modelFolder)
{
    return modelFolder + "/dunmar-4bit.bin";
}

std::uint64_t checksumBytes(const std::uint8_t *data, std::size_t size, ThreadPool *pool)
{
    const int parts = int((size + kSumPiece - 1) / kSumPiece);
    std::vector<std::uint64_t> partSums(static_cast<std::size_t>(parts));
    auto one = [&](int i) {
        const std::size_t at = std::size_t(i) * kSumPiece;
        partSums[std::size_t(i)] = pieceSum(data + at, std::min(kSumPiece, size - at), std::uint64_t(i) + 1);
    };
    if (pool)
        pool->parallelFor(parts, one);
    else
        for (int i = 0; i < parts; ++i)
            one(i);
    return pieceSum(reinterpret_cast<const std::uint8_t *>(partSums.data()), partSums.size() * 8, size);
}

std::string FourBitSources::identity() const
{
    std::string out;
    for (const std::string &f : files) {
        struct stat st {};
        out += "\nfile " + f;
        if (::stat(f.c_str(), &st) != 0) {
            out += " missing";
            continue;
        }
        out += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "."
               + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_dev);
    }
    return out;
}

std::string FourBitSources::digests(ThreadPool &pool) const
{
    std::string out;
    for (const std::string &f : files) {
        const MappedFile map(f);
        // Summed and let go a piece at a time, so the file never stays in memory whole.
        const std::size_t span = kSumPiece * 64;
        std::string sums;
        for (std::size_t at = 0; at < map.size(); at += span) {
            const std::size_t n = std::min(span, map.size() - at);
            putFileWord(sums, checksumBytes(map.data() + at, n, &pool));
            letPagesGo(map.data() + at, n, pool);
        }
        out += std::to_string(map.size()) + ":"
               + std::to_string(checksumBytes(reinterpret_cast<const std::uint8_t *>(sums.data()), sums.size(), nullptr)) + "\n";
    }
    return out;
}

FourBitFile::~FourBitFile()
{
    if (m_data)
        ::munmap(const_cast<std::uint8_t *>(m_data), m_size);
}

namespace {

// The file's bytes copied into anonymous memory asked for in 2 MB pages, the
// file's own pages let go piece by piece as they are copied: one token reads
// every weight, and in 4 KB pages each 4 KB of them was a TLB miss of its own
// (decode 4–7 % faster on the 1.7B model). Where that memory is refused, the
// mapping stays as it is.
void *intoLargePages(void *mapped, std::size_t size, ThreadPool &pool)
{
    void *copy = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
        return mapped;
    ::madvise(copy, size, MADV_HUGEPAGE);
    constexpr std::size_t kPiece = std::size_t(16) << 20;
    pool.parallelFor(int((size + kPiece - 1) / kPiece), [&](int i) {
        const std::size_t at = std::size_t(i) * kPiece, n = std::min(kPiece, size - at);
        std::memcpy(static_cast<std::uint8_t *>(copy) + at, static_cast<const std::uint8_t *>(mapped) + at, n);
        letPagesGo(static_cast<const std::uint8_t *>(mapped) + at, n);
    });
    ::munmap(mapped, size);
    ::mprotect(copy, size, PROT_READ);
    return copy;
}

} // namespace

std::shared_ptr<const FourBitFile> FourBitFile::open(const std::string &path, const FourBitSources &sources,
                                                     ThreadPool &pool)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < off_t(kFileFixed)) {
        ::close(fd);
        return nullptr;
    }
    const std::size_t size = std::size_t(st.st_size);
    void *p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return nullptr;
    p = intoLargePages(p, size, pool);
    std::shared_ptr<FourBitFile> file(new FourBitFile);
    file->m_data = static_cast<const std::uint8_t *>(p);
    file->m_size = size;
    const std::uint8_t *d = file->m_data;
    if (std::memcmp(d, kFileMagic, 8) != 0)
        return nullptr;
    const std::uint64_t header = fileWord(d + 16), count = fileWord(d + 24), madeBytes = fileWord(d + 32),
                        identityBytes = fileWord(d + 40), digestBytes = fileWord(d + 48);
    // Every size bounded by the file before any sum of them is made.
    if (header > size || count > size / 16 || madeBytes > size || identityBytes > size || digestBytes > size
        || kFileFixed + 16 * count + madeBytes + identityBytes + digestBytes > header)
        return nullptr;
    if (checksumBytes(d + 16, size - 16, &pool) != fileWord(d + 8))
        return nullptr;
    const char *text = reinterpret_cast<const char *>(d + kFileFixed + 16 * count);
    if (std::string(text, madeBytes) != sources.made)
        return nullptr;
    const std::string identity(text + madeBytes, identityBytes), digests(text + madeBytes + identityBytes, digestBytes);
    if (identity != sources.identity() && digests != sources.digests(pool))
        return nullptr;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = fileWord(d + kFileFixed + 16 * i), bytes = fileWord(d + kFileFixed + 16 * i + 8);
        if (at < header || at % kFileAlign != 0 || at > size || bytes > size - at)
            return nullptr;
        file->m_arrays.push_back({d + at, std::size_t(bytes)});
    }
    return file;
}

bool FourBitFile::write(const std::string &path, const FourBitSources &sources, const std::string &digests,
                        const std::vector<Array> &arrays, ThreadPool &pool)
{
    const std::string identity = sources.identity();
    std::size_t header = kFileFixed + 16 * arrays.size() + sources.made.size() + identity.size() + digests.size();
    header = (header + kFileAlign - 1) / kFileAlign * kFileAlign;
    std::string head;
    head.append(kFileMagic, 8);
    putFileWord(head, 0); // the checksum, once the rest is known
    putFileWord(head, header);
    putFileWord(head, arrays.size());
    putFileWord(head, sources.made.size());
    putFileWord(head, identity.size());
    putFileWord(head, digests.size());
    std::size_t at = header;
    std::vector<std::size_t> places;
    for (const Array &a : arrays) {
        places.push_back(at);
        putFileWord(head, at);
        putFileWord(head, a.bytes);
        at = (at + a.bytes + kFileAlign - 1) / kFileAlign * kFileAlign;
    }
    const std::size_t total = at;
    head += sources.made;
    head += identity;
    head += digests;
    head.resize(header, '\0');
    std::mt19937_64 rng(std::random_device{}());
    const std::string temporary = path + ".part-" + std::to_string(rng() % 1000000000u);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, head.data(), head.size());
    static const std::uint8_t zeros[kFileAlign] = {};
    std::size_t written = head.size();
    for (std::size_t i = 0; ok && i < arrays.size(); ++i) {
        ok = writeAll(fd, zeros, places[i] - written) && writeAll(fd, arrays[i].data, arrays[i].bytes);
        written = places[i] + arrays[i].bytes;
    }
    ok = ok && writeAll(fd, zeros, total - written);
    // The checksum of the file as written, past its own field.
    if (ok) {
        void *p = ::mmap(nullptr, total, PROT_READ, MAP_SHARED, fd, 0);
        ok = p != MAP_FAILED;
        if (ok) {
            const std::uint64_t sum = checksumBytes(static_cast<const std::uint8_t *>(p) + 16, total - 16, &pool);
            ::munmap(p, total);
            ok = ::pwrite(fd, &sum, 8, 8) == 8;
        }
    }
    if (::close(fd) != 0 || !ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace dunmar::nn
