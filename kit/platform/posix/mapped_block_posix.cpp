// Blocks mapped with mmap (Linux and the browser), trimmed to their alignment.
#include <sys/mman.h>

#include <cstdint>

#include "kit/platform/memory.h"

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
    AdviseLargePages(base, size);
    return base;
}

void FreeBlock(char* base, std::size_t size) { munmap(base, size); }

}  // namespace kit
