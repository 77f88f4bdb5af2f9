#pragma once

#include "platform/nn/ThreadPool.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace dunmar::nn {

// Memory for the load's large, short-lived arrays (moments, factors,
// feedback, float copies): from 2 MB on it comes straight from the kernel,
// asked for in 2 MB pages, so that a first touch faults once per 2 MB
// instead of once per 4 KB. Under the address sanitizer (which checks the
// heap's bounds) everything comes from the heap.
namespace largePages {
constexpr std::size_t kLarge = std::size_t(2) << 20;
bool mapped(std::size_t bytes);
void *take(std::size_t bytes);              // throws std::bad_alloc
void give(void *p, std::size_t bytes) noexcept;
} // namespace largePages

// While one lives, large arrays freed on any thread are kept, up to `capBytes`,
// and handed to the next array of the same size with their pages already
// in; they go back to the kernel when the last one ends. The load's layers
// ask for the same sizes one after another.
class LargePagesReuse
{
public:
    explicit LargePagesReuse(std::size_t capBytes);
    ~LargePagesReuse();
    LargePagesReuse(const LargePagesReuse &) = delete;
    LargePagesReuse &operator=(const LargePagesReuse &) = delete;
};

// resize(n) and vector(n) leave new elements of a trivial type unset, as
// new T[n] does: the load's arrays are written whole by the pool's threads
// before anything reads them, and those that must start at zero are zeroed
// by them too (zeroedLarge), so the first touch of their pages is shared out.
template <class T>
struct LargePages
{
    using value_type = T;

    LargePages() = default;
    template <class U>
    LargePages(const LargePages<U> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (!largePages::mapped(bytes))
            return static_cast<T *>(::operator new(bytes, std::align_val_t(alignof(T))));
        return static_cast<T *>(largePages::take(bytes));
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (largePages::mapped(bytes))
            largePages::give(p, bytes);
        else
            ::operator delete(p, std::align_val_t(alignof(T)));
    }

    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const LargePages<U> &) const noexcept { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargePages<T>>;

// `v` as n zeros, written 2 MB at a time by the pool's threads (all of them
// on the caller's, without a pool).
template <class T>
void zeroedLarge(LargeVector<T> &v, std::size_t n, ThreadPool *pool)
{
    static_assert(std::is_trivially_copyable_v<T>);
    v.clear();
    v.resize(n);
    constexpr std::size_t kPiece = largePages::kLarge / sizeof(T);
    auto zero = [&](int i) {
        const std::size_t at = std::size_t(i) * kPiece;
        std::fill_n(v.data() + at, std::min(kPiece, n - at), T{});
    };
    const int pieces = int((n + kPiece - 1) / kPiece);
    if (pool)
        pool->parallelFor(pieces, zero);
    else
        for (int i = 0; i < pieces; ++i)
            zero(i);
}

} // namespace dunmar::nn
