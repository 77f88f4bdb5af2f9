#include "platform/nn/LargePages.h"

#include <map>
#include <mutex>

#include <sys/mman.h>

namespace dunmar::nn {

namespace {

struct Kept
{
    std::mutex lock;
    int scopes = 0;
    std::size_t cap = 0, held = 0;
    std::multimap<std::size_t, void *> blocks; // by size
};

Kept &kept()
{
    static Kept k;
    return k;
}

void unmapAll(std::multimap<std::size_t, void *> &blocks)
{
    for (const auto &[bytes, p] : blocks)
        ::munmap(p, bytes);
    blocks.clear();
}

} // namespace

bool largePages::mapped(std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return false;
#else
    return bytes >= kLarge;
#endif
}

void *largePages::take(std::size_t bytes)
{
    {
        Kept &k = kept();
        const std::lock_guard guard(k.lock);
        if (const auto it = k.blocks.find(bytes); it != k.blocks.end()) {
            void *p = it->second;
            k.blocks.erase(it);
            k.held -= bytes;
            return p;
        }
    }
    void *p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void largePages::give(void *p, std::size_t bytes) noexcept
{
    {
        Kept &k = kept();
        const std::lock_guard guard(k.lock);
        if (k.scopes > 0 && k.held + bytes <= k.cap) {
            try {
                k.blocks.emplace(bytes, p);
                k.held += bytes;
                return;
            } catch (...) {
            }
        }
    }
    ::munmap(p, bytes);
}

LargePagesReuse::LargePagesReuse(std::size_t capBytes)
{
    Kept &k = kept();
    const std::lock_guard guard(k.lock);
    if (k.scopes++ == 0 || capBytes > k.cap)
        k.cap = capBytes;
}

LargePagesReuse::~LargePagesReuse()
{
    std::multimap<std::size_t, void *> blocks;
    {
        Kept &k = kept();
        const std::lock_guard guard(k.lock);
        if (--k.scopes > 0)
            return;
        blocks.swap(k.blocks);
        k.held = 0;
        k.cap = 0;
    }
    unmapAll(blocks);
}

} // namespace dunmar::nn
