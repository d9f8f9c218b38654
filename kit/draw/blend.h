// Pixel blending kernels and the current draw state, shared by shapes, images and text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

struct DrawState {
    int mode = 0;      // KitBlendMode
    int amount = 255;  // 0 ... 255
    int brightR = 255, brightG = 255, brightB = 255;
    int clipX1 = 0, clipY1 = 0, clipX2 = 640, clipY2 = 640;  // half-open, inside the frame
    std::uint32_t clearColour = 0xFFFFFF;
};

const DrawState& CurrentDrawState();

// c * v / 255 per channel under the current brightness (alpha byte kept).
std::uint32_t ApplyBrightness(std::uint32_t argb);
// True when the brightness is 255 on every channel.
bool FullBrightness();

// dst = src with each colour channel c made c * v / 255 (alpha kept), n pixels.
void ScaleChannels(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, int vr, int vg, int vb);

// Row kernels over n frame pixels. Colours and sources are already brightness-applied.
// A plain colour under the current blend.
void SpanSolid(std::uint32_t* dst, int n, std::uint32_t colour);
// Opaque source pixels (alpha 255) under the current blend.
void SpanOpaque(std::uint32_t* dst, const std::uint32_t* src, int n);
// Source pixels with their own alpha under the current blend.
void SpanAlpha(std::uint32_t* dst, const std::uint32_t* src, int n);

}  // namespace kit
