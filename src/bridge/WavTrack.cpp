#include "WavTrack.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dunmar::bridge {
namespace {

void put16(unsigned char *p, uint16_t v) { p[0] = v & 0xff; p[1] = v >> 8; }
void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}

bool writeAll(int fd, const void *data, size_t size, off_t at)
{
    auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        at += n;
        size -= size_t(n);
    }
    return true;
}

constexpr uint32_t kHeaderSize = 44;
// Sizes past this no longer fit the 32-bit RIFF fields.
constexpr int64_t kMaxFrames = (int64_t(0xffffffffu) - kHeaderSize) / 2;

} // namespace

WavTrack::~WavTrack() { close(); }

bool WavTrack::create(const std::string &path, bool mayReplace)
{
    close();
    m_frames = 0;
    m_error.clear();
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    flags |= mayReplace ? O_TRUNC : O_EXCL;
    m_fd = ::open(path.c_str(), flags, 0600);
    if (m_fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = "not a regular file";
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    if (!patchHeader()) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

bool WavTrack::patchHeader()
{
    unsigned char h[kHeaderSize];
    const uint32_t dataBytes = uint32_t(m_frames * 2);
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);           // PCM
    put16(h + 22, 1);           // mono
    put32(h + 24, kRate);
    put32(h + 28, kRate * 2);   // byte rate
    put16(h + 32, 2);           // block align
    put16(h + 34, 16);          // bits
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
    if (!writeAll(m_fd, h, sizeof h, 0)) {
        m_error = std::strerror(errno);
        return false;
    }
    return true;
}

bool WavTrack::write(const int16_t *samples, int64_t count)
{
    if (m_fd < 0 || count < 0)
        return false;
    if (m_frames + count > kMaxFrames) {
        m_error = "track too long";
        return false;
    }
    // Samples are little-endian on disk, as on every machine we build for.
    if (!writeAll(m_fd, samples, size_t(count) * 2, off_t(kHeaderSize + m_frames * 2))) {
        m_error = std::strerror(errno);
        return false;
    }
    m_frames += count;
    return patchHeader();
}

bool WavTrack::writeSilence(int64_t count)
{
    static const std::vector<int16_t> zeros(WavTrack::kRate, 0);
    while (count > 0) {
        const int64_t piece = std::min<int64_t>(count, int64_t(zeros.size()));
        if (!write(zeros.data(), piece))
            return false;
        count -= piece;
    }
    return true;
}

void WavTrack::close()
{
    if (m_fd >= 0) {
        ::fsync(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace dunmar::bridge
