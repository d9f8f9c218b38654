// Kit internals shared by drawing, text and the system part: the frame and the draw state.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/kit.h"

namespace kit {

// The 640 x 640 frame, 0xFFRRGGBB, row after row.
std::uint32_t* FramePixels();
// The frame as it was before the last KitClearFrame: the one on screen while the next is drawn.
const std::uint32_t* LastFramePixels();

// Draws `colour` through an 8-bit coverage mask (w x h, `pitch` bytes a row) with
// its top left at (x, y), under the current blend, brightness and clip; coverage
// acts as the source's alpha. Text uses it.
void DrawCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch,
                  KitColour colour);

// Image and text drawing at once under the current draw state, given the objects behind
// the handles (change tracking keeps those for the calls it records).
void DrawImageAt(const void* image, int x, int y);
void DrawImageStretchedAt(const void* image, int x1, int y1, int x2, int y2);
void DrawTextAt(const void* font, int x, int y, std::string_view text, KitColour colour);

// The part of [x0, x1) x [y0, y1) inside the clip rectangle (empty when nothing is): the
// bounds a recorded call can change.
struct FrameRect;
FrameRect ClippedBounds(long long x0, long long y0, long long x1, long long y1);

// Back to blend none, full brightness, whole-frame clip, clear colour white, frame white.
void ResetDrawState();
void FillFrame(KitColour colour);
// Faults in the frames' memory ahead of the first frame, which would pay milliseconds for it.
void TouchFramePages();
struct DrawState;
// Puts back a draw state taken with CurrentDrawState (kit/blend.h).
void SetDrawState(const DrawState& state);

// Seeds KitRandom's generator (KitStartup does it from the clock or QUORENTA_SEED).
void SeedRandom(std::uint32_t seed);

}  // namespace kit
