// A picture file's pixels as its reader gives them, before they are turned upright and scaled, and the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kit/picture/picture_import.h"

namespace kit {

struct DecodedPicture {
    PictureRefusal refusal = PictureRefusal::Unreadable;
    // As stored in the file (before the orientation), row by row.
    int width = 0;
    int height = 0;
    // 3 (RGB) or 4 (RGBA, straight alpha, put on white when scaled).
    int channels = 3;
    std::vector<std::uint8_t> pixels;
    // EXIF orientation, 1 (upright) to 8.
    int orientation = 1;
};

// Where a reader's pixels go once the header has told their size: the picture's own buffer, or
// null when there is no memory for it. The readers decode inside setjmp frames, so they take it
// as a plain function and never see the allocation's exception.
using AllocatePixelsFn = std::uint8_t* (*)(DecodedPicture* picture, std::size_t size);
inline std::uint8_t* AllocatePixels(DecodedPicture* picture, std::size_t size) noexcept
{
    try {
        picture->pixels.resize(size);
        return picture->pixels.data();
    } catch (...) {
        return nullptr;
    }
}

// The readers: each checks the size from the header before decoding, and none throws.
// A PNG of any colour type and depth (kit/picture/png_reader.cpp).
DecodedPicture ReadPngPicture(std::span<const std::uint8_t> bytes) noexcept;
// A JPEG, decoded at the smallest of libjpeg's scales that still covers the puzzle picture.
DecodedPicture ReadJpegPicture(std::span<const std::uint8_t> bytes) noexcept;
// A WebP, the first frame of an animated one.
DecodedPicture ReadWebpPicture(std::span<const std::uint8_t> bytes) noexcept;
// Builds that leave JPEG and WebP to the platform (the browser, kit/picture/pixels_only/) refuse
// them as unreadable and read no EXIF.

// A platform that makes the picture itself with this import (the page, in its decoding worker)
// hands it over as a file of its own making (kit/picture/pixels_only/platform_pixels.cpp):
// TakePlatformImport is true with the picture's name and PNG in *out for such a file, and
// ReadPlatformPicture gives the refusal the platform named. Builds that read every format
// themselves take no such file: false, and unreadable.
bool TakePlatformImport(std::span<const std::uint8_t> bytes, ImportedPicture* out) noexcept;
DecodedPicture ReadPlatformPicture(std::span<const std::uint8_t> bytes) noexcept;

// The orientation (1 to 8) an EXIF block gives, 1 when it gives none. `exif` is either a JPEG
// APP1 body ("Exif\0\0" then TIFF) or bare TIFF data (PNG's eXIf, WebP's EXIF chunk).
int ExifOrientation(std::span<const std::uint8_t> exif) noexcept;

}  // namespace kit
