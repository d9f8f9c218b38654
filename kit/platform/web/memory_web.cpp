// Memory in the browser: wasm's linear memory has no pages to advise on, and the heap is left as it is.
#include "kit/platform/memory.h"

namespace kit {

void AdviseLargePages(char*, std::size_t) {}

void WarmHeap() {}

}  // namespace kit
