// EXIF orientation: where each upright pixel lies among the stored ones.
#pragma once

#include <cstddef>

namespace kit {

// Upright pixel (x, y) is stored pixel number start + x * stepX + y * stepY (row by row).
struct UprightWalk {
    int width = 0;   // upright
    int height = 0;
    std::ptrdiff_t start = 0;
    std::ptrdiff_t stepX = 1;
    std::ptrdiff_t stepY = 0;
};

// For pixels stored `storedWidth` x `storedHeight` with EXIF `orientation` (1 to 8; anything else
// is taken as 1, upright already).
UprightWalk WalkUpright(int storedWidth, int storedHeight, int orientation);

// Orientations 5 to 8 turn the picture a quarter: its sides swap.
constexpr bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace kit
