#pragma once
// The memory bound every input is held to: the heap may grow by at most 8 times the
// input and 64 MB while the input is handled. libFuzzer's -rss_limit_mb counts the
// whole process under AddressSanitizer (its quarantine of freed blocks included), far
// above what the program itself holds; this counts the bytes actually allocated,
// through the sanitizer's allocation hooks, and stops at an input that passes the
// bound (a picture whose metadata is inflated, a view that keeps too much per note).
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
//   {
//       const heapbound::Guard guard(size);
//       ...

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace heapbound {

inline std::atomic<std::int64_t> live{0};
inline std::atomic<std::int64_t> peak{0};

inline void onAllocation(const volatile void *, std::size_t size)
{
    const std::int64_t now = live.fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size);
    std::int64_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

inline void onRelease(const volatile void *pointer)
{
    if (pointer)
        live.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(const_cast<const void *>(pointer))),
                       std::memory_order_relaxed);
}

class Guard {
public:
    explicit Guard(std::size_t size) : m_size(std::int64_t(size))
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
        (void)installed;
        m_start = live.load(std::memory_order_relaxed);
        peak.store(m_start, std::memory_order_relaxed);
    }
    ~Guard()
    {
        const std::int64_t grown = peak.load(std::memory_order_relaxed) - m_start;
        if (grown > 8 * m_size + (std::int64_t(64) << 20)) {
            std::fprintf(stderr, "the heap grew by %lld MiB for an input of %lld bytes\n",
                         static_cast<long long>(grown >> 20), static_cast<long long>(m_size));
            std::abort();
        }
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    std::int64_t m_size;
    std::int64_t m_start = 0;
};

} // namespace heapbound
