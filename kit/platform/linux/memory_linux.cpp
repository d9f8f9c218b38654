// Memory on Linux: huge pages for mapped blocks, and glibc's heap kept warm.
#include "kit/platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>

namespace kit {

void AdviseLargePages(char* base, std::size_t size) { madvise(base, size, MADV_HUGEPAGE); }

void WarmHeap()
{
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
}

}  // namespace kit
