// PNG reading and writing for images, soft images and the headless runner's screenshots.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Largest width or height the kit accepts for an image.
constexpr int kMaxImageSide = 16384;

// Reads a PNG into 0xAARRGGBB pixels with straight (not premultiplied) alpha, row after
// row. *hasAlpha (when given) tells whether the file carries an alpha channel or
// transparency; without one every pixel's alpha is 255. False on any failure.
bool ReadPng(const char* path, std::vector<std::uint32_t>* pixels, int* width, int* height,
             bool* hasAlpha = nullptr);

// Writes 0xFFRRGGBB pixels as an 8-bit RGB PNG. The same pixels always give the same
// bytes (fixed compression settings, no time stamp). False on any failure.
bool WritePng(const char* path, const std::uint32_t* pixels, int width, int height);

}  // namespace kit
