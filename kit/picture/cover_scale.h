// Scaling a picture to cover the puzzle's 640 x 480 with an area filter, cut from the middle.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/picture/orientation.h"

namespace kit {

// The kOwnPictureWidth x kOwnPictureHeight RGB picture, row by row, that `pixels` (`channels` 3
// for RGB, 4 for RGBA put on white) shows when walked upright by `walk`. Each result pixel is the
// exact mean of the source area it covers, rounded once: integers only, so every platform gives
// the same bytes.
std::vector<std::uint8_t> CoverScale(const std::uint8_t* pixels, int channels, const UprightWalk& walk);

}  // namespace kit
