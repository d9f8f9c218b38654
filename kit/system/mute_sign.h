// The sign that M switched the sound off or on: a speaker in a frame corner for a second, over the game's frame.
#pragma once

#include <cstdint>
#include <span>

#include "kit/platform/backend.h"

namespace kit {

// M was pressed: the sign (a speaker, struck through when `muted`) shows for the next 60 frames.
void ShowMuteSign(bool muted);
// No sign (start-up and shutdown).
void ResetMuteSign();

// Presents `pixels` with the sign drawn over them while it shows; the frame itself is left as the
// game drew it, and the corner is repainted the frame after the sign goes.
bool PresentWithMuteSign(Backend& backend, std::uint32_t* pixels, std::span<const FrameRect> changed);

}  // namespace kit
