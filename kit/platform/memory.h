// Memory straight from the system: blocks for the soft images' pixels, and start-up's readying of memory.
#pragma once

#include <cstddef>

namespace kit {

// `size` bytes (a multiple of `align`) of fresh zeroed memory, starting on an `align` boundary
// where the system lets a block be trimmed to one (large pages are asked for where there are),
// or null when the system gives none. Given back whole with FreeBlock.
char* MapBlock(std::size_t size, std::size_t align);
void FreeBlock(char* base, std::size_t size);

// The mmap builds' part of MapBlock: asks for large pages behind a fresh block where there are.
void AdviseLargePages(char* base, std::size_t size);

// Start-up: fresh pages cost up to 15 µs each to fault in on some virtual machines, and a
// game's preparation allocates a couple of megabytes of piece images in one frame. The
// memory the first games need (the soft images' first block, the frames, the heap where the
// C library allows) is touched now, while that is cheap.
void PrepareMemory();

// The platform's part of it: where the C library allows, a pool of heap pages touched now and
// kept, so that later allocations find memory already mapped. Elsewhere it does nothing.
void WarmHeap();

}  // namespace kit
