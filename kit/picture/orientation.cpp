// EXIF orientation as a walk over the stored pixels, so that nothing is copied to turn a picture.
#include "kit/picture/orientation.h"

namespace kit {

UprightWalk WalkUpright(int storedWidth, int storedHeight, int orientation)
{
    const std::ptrdiff_t w = storedWidth;
    const std::ptrdiff_t h = storedHeight;
    const std::ptrdiff_t last = (h - 1) * w;  // first pixel of the last row
    UprightWalk walk;
    walk.width = OrientationSwapsSides(orientation) ? storedHeight : storedWidth;
    walk.height = OrientationSwapsSides(orientation) ? storedWidth : storedHeight;
    switch (orientation) {
    case 2: walk.start = w - 1;        walk.stepX = -1; walk.stepY = w;  break;  // mirrored
    case 3: walk.start = last + w - 1; walk.stepX = -1; walk.stepY = -w; break;  // half a turn
    case 4: walk.start = last;         walk.stepX = 1;  walk.stepY = -w; break;  // upside down
    case 5: walk.start = 0;            walk.stepX = w;  walk.stepY = 1;  break;  // transposed
    case 6: walk.start = last;         walk.stepX = -w; walk.stepY = 1;  break;  // to turn clockwise
    case 7: walk.start = last + w - 1; walk.stepX = -w; walk.stepY = -1; break;  // transverse
    case 8: walk.start = w - 1;        walk.stepX = w;  walk.stepY = -1; break;  // to turn anticlockwise
    default: walk.start = 0;           walk.stepX = 1;  walk.stepY = w;  break;
    }
    return walk;
}

}  // namespace kit
