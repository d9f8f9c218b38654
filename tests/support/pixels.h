// Test support: 640 x 640 frames as 0xRRGGBB pixels, and pixels of PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "kit/kit.h"

// The colour of a pixel of a whole frame as 0xRRGGBB.
inline std::uint32_t PixelAt(const std::vector<std::uint32_t>& frame, int x, int y)
{
    return frame.at(static_cast<std::size_t>(y) * KIT_FRAME_SIZE + static_cast<std::size_t>(x)) & 0xFFFFFFu;
}

// A whole frame (0xFFRRGGBB) copied.
inline std::vector<std::uint32_t> CopyFrame(const std::uint32_t* pixels)
{
    return std::vector<std::uint32_t>(pixels, pixels + KIT_FRAME_SIZE * KIT_FRAME_SIZE);
}

// The pixels with alpha cleared, for comparing colours alone.
inline std::vector<std::uint32_t> RgbOnly(std::vector<std::uint32_t> pixels)
{
    for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
    return pixels;
}

// The pixels of a PNG file as 0xRRGGBB, row by row, with its size; empty when it cannot be read.
std::vector<std::uint32_t> ReadPngRgb(const std::filesystem::path& path, int* width = nullptr, int* height = nullptr);
// A whole frame written by the runner (--shot) as 0xRRGGBB; empty unless the file is a
// readable 640 x 640 PNG.
std::vector<std::uint32_t> ReadFramePng(const std::filesystem::path& path);
