// The image store: drawable images held by handle, and the way soft images add to it.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Creates an image from 0xAARRGGBB pixels (straight alpha, row after row, w * h of them)
// and returns its handle, or -1 when the size is unusable.
int NewImageFromPixels(std::vector<std::uint32_t> pixels, int width, int height);

// Live images (tests use it alongside the handle counts).
int ImageCount();

// Readies memory for the soft images a game cuts its pieces into (start-up calls it).
void ReserveSoftImagePixels();

}  // namespace kit
