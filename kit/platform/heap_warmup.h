// Start-up: memory for the main thread's allocations made ready before the first frame.
#pragma once

namespace kit {

// Fresh pages cost up to 15 µs each to fault in on some virtual machines, and a game's
// preparation allocates a couple of megabytes of piece images in one frame. Where the C
// library allows, this touches a pool of heap pages now and keeps them, so those
// allocations find memory already mapped. Elsewhere it does nothing.
void WarmHeap();

}  // namespace kit
