// JPEG files made by the tests and benchmarks themselves with libjpeg, in the colour spaces no tool here writes.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

enum class JpegInks {
    Rgb,           // from RGB pixels, stored as YCbCr
    AdobeCmyk,     // CMYK with Adobe's marker, the inks inverted (255 for none)
    PlainCmyk,     // CMYK without the marker, 255 for full ink
};

// A JPEG of `width` x `height` RGB pixels; `exifOrientation` 0 for no EXIF block.
std::vector<std::uint8_t> MakeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, JpegInks inks,
                                   int quality = 92, int exifOrientation = 0);

}  // namespace test_support
