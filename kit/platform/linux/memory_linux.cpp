// Memory on Linux: blocks mapped on huge-page boundaries, and glibc's heap kept warm.
#include "kit/platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace kit {

char* MapBlock(std::size_t size, std::size_t align)
{
    void* raw = mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // Trim to an `align` boundary so that the kernel can back the block with huge pages.
    char* start = static_cast<char*>(raw);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
    char* base = reinterpret_cast<char*>((at + align - 1) / align * align);
    if (base > start) munmap(start, static_cast<std::size_t>(base - start));
    const std::size_t tail = align - static_cast<std::size_t>(base - start);
    if (tail > 0) munmap(base + size, tail);
    madvise(base, size, MADV_HUGEPAGE);
    return base;
}

void FreeBlock(char* base, std::size_t size) { munmap(base, size); }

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
