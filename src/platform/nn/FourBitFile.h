#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dunmar::nn {

class ThreadPool;

// The 4-bit form made from a model's published float weights, kept beside
// them in one file, so that a later load maps it instead of making it anew.
//
// The file: a header (magic, a checksum of everything after it, the place
// and size of each array), what the form was made from (`FourBitSources`),
// then the arrays, each on a 64-byte boundary. Written to a file of its own
// and renamed into place; read through a read-only map, its checksum and
// every range checked before any array is handed out.
std::string fourBitFilePath(const std::string &modelFolder);

// What a kept form was made from: a text naming the way it was made, the
// files' identities (name, size, time, inode) and the digests of the files'
// contents. A form is taken when the way matches and the identities do, or,
// where they do not, when the files' contents give the kept digests again.
struct FourBitSources
{
    std::string made;                 // version, group size, calibration tokens, config
    std::vector<std::string> files;   // the weight files read
    std::string identity() const;     // each file's name, size, time and inode
    std::string digests(ThreadPool &pool) const; // each file's content digest (reads every byte)
};

// 64-bit checksum of a byte range, in pieces on the pool's threads; the same
// on every processor and thread count.
std::uint64_t checksumBytes(const std::uint8_t *data, std::size_t size, ThreadPool *pool);

class FourBitFile
{
public:
    struct Array
    {
        const void *data = nullptr;
        std::size_t bytes = 0;
    };

    // The kept form at `path` made from `sources`, or null where there is
    // none, it is damaged or it was made from something else.
    static std::shared_ptr<const FourBitFile> open(const std::string &path, const FourBitSources &sources,
                                                   ThreadPool &pool);
    // Writes the arrays atomically; false (leaving any file there as it was)
    // where the folder cannot take it.
    static bool write(const std::string &path, const FourBitSources &sources, const std::string &digests,
                      const std::vector<Array> &arrays, ThreadPool &pool);

    ~FourBitFile();
    FourBitFile(const FourBitFile &) = delete;
    FourBitFile &operator=(const FourBitFile &) = delete;

    std::size_t count() const { return m_arrays.size(); }
    const Array &at(std::size_t i) const { return m_arrays[i]; }
    std::size_t bytes() const { return m_size; }

private:
    FourBitFile() = default;
    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    std::vector<Array> m_arrays;
};

} // namespace dunmar::nn
