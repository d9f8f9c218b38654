// Memory on Windows: blocks from VirtualAlloc; the heap is left as it is.
#include "kit/platform/memory.h"

#include <windows.h>

namespace kit {

// Windows hands out whole pages on its own 64 KiB boundaries (not `align`); a mapping is freed only whole.
char* MapBlock(std::size_t size, std::size_t /*align*/)
{
    return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void FreeBlock(char* base, std::size_t /*size*/) { VirtualFree(base, 0, MEM_RELEASE); }

void WarmHeap() {}

}  // namespace kit
