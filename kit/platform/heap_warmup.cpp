// Keeping a pool of touched heap pages for the main thread (glibc only).
#include "kit/platform/heap_warmup.h"

#include <cstddef>
#include <cstdlib>  // first: it tells whether this is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit {

void WarmHeap()
{
#if defined(__GLIBC__)
    constexpr int kPool = 8 << 20;
    static bool warmed = false;
    if (warmed) return;
    warmed = true;
    // Freed memory is kept rather than given back, and blocks up to the pool's size come from
    // the heap rather than from mappings of their own (which would be fresh pages every time).
    mallopt(M_TRIM_THRESHOLD, 4 * kPool);
    mallopt(M_MMAP_THRESHOLD, kPool);
    constexpr std::size_t kSize = kPool - 4096;  // leaves room for the allocator's own header
    auto* pool = static_cast<volatile char*>(std::malloc(kSize));
    if (pool == nullptr) return;
    // Volatile, or the compiler drops stores into memory that is freed at once.
    for (std::size_t i = 0; i < kSize; i += 4096) pool[i] = 0;
    std::free(const_cast<char*>(pool));
#endif
}

}  // namespace kit
