#include "tests/lib/heapmeter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define HEAPMETER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAPMETER_OFF 1
#endif
#endif

namespace heapmeter {

namespace {
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> most{0};
} // namespace

#ifdef HEAPMETER_OFF
bool available() { return false; }
#else
bool available() { return true; }
#endif
std::int64_t inUse() { return held.load(); }
std::int64_t peak() { return most.load(); }
void resetPeak() { most.store(held.load()); }

namespace {

void *counted(void *block)
{
    if (block) {
        const std::int64_t now = held += std::int64_t(malloc_usable_size(block));
        std::int64_t seen = most.load(std::memory_order_relaxed);
        while (now > seen && !most.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    return block;
}

void uncount(void *block)
{
    if (block)
        held -= std::int64_t(malloc_usable_size(block));
}

} // namespace

} // namespace heapmeter

#ifndef HEAPMETER_OFF
extern "C" {

void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void *__libc_valloc(std::size_t);
void *__libc_pvalloc(std::size_t);
void __libc_free(void *);

void *malloc(std::size_t size) { return heapmeter::counted(__libc_malloc(size)); }
void *calloc(std::size_t count, std::size_t size) { return heapmeter::counted(__libc_calloc(count, size)); }
void *memalign(std::size_t alignment, std::size_t size) { return heapmeter::counted(__libc_memalign(alignment, size)); }
void *aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
void *valloc(std::size_t size) { return heapmeter::counted(__libc_valloc(size)); }
void *pvalloc(std::size_t size) { return heapmeter::counted(__libc_pvalloc(size)); }

void free(void *block)
{
    heapmeter::uncount(block);
    __libc_free(block);
}

void *realloc(void *block, std::size_t size)
{
    const std::int64_t before = block ? std::int64_t(malloc_usable_size(block)) : 0;
    void *moved = __libc_realloc(block, size);
    if (moved || size == 0)
        heapmeter::held -= before;   // the old block is gone (or, with size 0, freed)
    return heapmeter::counted(moved);
}

int posix_memalign(void **out, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *block = memalign(alignment, size);
    if (!block && size != 0)
        return ENOMEM;
    *out = block;
    return 0;
}

} // extern "C"
#endif
