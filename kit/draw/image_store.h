// The image store: drawable images held by handle, and the way soft images add to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

struct DecodedPng;

// Creates an image from 0xAARRGGBB pixels (straight alpha, row after row, w * h of them)
// and returns its handle, or -1 when the size is unusable.
int NewImageFromPixels(std::vector<std::uint32_t> pixels, int width, int height);
// The same from pixels already decoded, shared rather than copied.
int NewImageFromDecoded(std::shared_ptr<const DecodedPng> body);

// Live images (tests use it alongside the handle counts).
int ImageCount();

// Readies memory for the soft images a game cuts its pieces into (start-up calls it).
void ReserveSoftImagePixels();

}  // namespace kit
