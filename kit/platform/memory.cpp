// Start-up's readying of memory: the soft images' first block, the heap, the frames.
#include "kit/platform/memory.h"

#include "kit/draw/draw_internal.h"
#include "kit/draw/image_store.h"

namespace kit {

void PrepareMemory()
{
    ReserveSoftImagePixels();
    WarmHeap();
    TouchFramePages();
}

}  // namespace kit
