// A picture's name made from its pixels: the same pixels, the same name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// 32 lower-case hex digits: the XXH3 128-bit hash of the bytes, most significant digit first.
std::string PictureName(const std::uint8_t* bytes, std::size_t size);

}  // namespace kit
