#pragma once

// Wide loads and the address sanitizer: its check of a 32-byte load is a call,
// which costs several times the load itself. A kernel marked
// DUNMAR_RANGE_CHECKED runs its loops unchecked and checks the whole ranges it
// reads and writes once, at its start, with checkRange(). Outside the
// sanitizer both are nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DUNMAR_RANGE_CHECKED __attribute__((no_sanitize_address))
#else
#define DUNMAR_RANGE_CHECKED
#endif

namespace dunmar::nn {

#if defined(__SANITIZE_ADDRESS__)
// Reads the byte, from a checked function: the sanitizer reports it with the
// kernel's caller on the stack.
[[gnu::noinline]] void reportUncheckedRange(const volatile char *bad);

inline void checkRange(const void *begin, std::size_t bytes)
{
    if (bytes == 0)
        return;
    if (void *bad = __asan_region_is_poisoned(const_cast<void *>(begin), bytes))
        reportUncheckedRange(static_cast<const volatile char *>(bad));
}
#else
inline void checkRange(const void *, std::size_t) {}
#endif

// The bytes from the first of `count` rows `stride` elements apart to the end
// of the last row's first `n` elements.
template<typename T>
inline void checkRows(const T *rows, std::size_t stride, int count, int n)
{
    if (count > 0 && n > 0)
        checkRange(rows, ((std::size_t(count) - 1) * stride + std::size_t(n)) * sizeof(T));
}

} // namespace dunmar::nn
