// The sizes a player's picture may have, checked from its header before a pixel is decoded.
#pragma once

#include "kit/picture/picture_import.h"

namespace kit {

constexpr int kPictureMinSide = 64;
constexpr int kPictureMaxSide = 16384;
constexpr long long kPictureMaxPixels = 64LL << 20;     // 64 megapixels (16384 x 4096)
constexpr long long kPictureMaxFileBytes = 64LL << 20;  // 64 MB

// None when a picture of this size may be decoded.
constexpr PictureRefusal CheckPictureSize(long long width, long long height)
{
    if (width < kPictureMinSide || height < kPictureMinSide) return PictureRefusal::TooSmall;
    if (width > kPictureMaxSide || height > kPictureMaxSide || width * height > kPictureMaxPixels)
        return PictureRefusal::TooLarge;
    return PictureRefusal::None;
}

}  // namespace kit
