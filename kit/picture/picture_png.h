// The puzzle picture written as a PNG file in memory, the same bytes on every platform.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// An 8-bit RGB PNG of `width` x `height` RGB pixels; empty if libpng fails.
std::vector<std::uint8_t> EncodePicturePng(const std::uint8_t* rgb, int width, int height) noexcept;

}  // namespace kit
