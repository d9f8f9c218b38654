// The frame scaled with a bilinear filter, for window sizes that are not whole multiples of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// Scales the 640 x 640 frame (0xFFRRGGBB) to `width` x `height` pixels of XRGB8888 at `out`,
// whose rows are `pitch` bytes apart. Nearest neighbour would make text jagged at such sizes.
void ScaleSmooth(const std::uint32_t* frame, std::uint8_t* out, std::ptrdiff_t pitch, int width, int height);

}  // namespace kit
