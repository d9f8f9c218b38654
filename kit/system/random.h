// The generator behind KitRandom and the way it turns one draw into 0..max, for code that must follow its numbers.
#pragma once

#include <cstdint>
#include <random>

namespace kit {

// Seeded from the clock or QUORENTA_SEED at start-up (kit/draw/draw_internal.h: SeedRandom).
using RandomEngine = std::mt19937;

// 0..max from one draw, scaled rather than taken modulo so that every value is as likely;
// 0 without drawing for a negative max.
inline int DrawRandom(RandomEngine& engine, int max)
{
    if (max < 0) return 0;
    const std::uint64_t value = engine();
    return static_cast<int>((value * (static_cast<std::uint64_t>(max) + 1)) >> 32);
}

}  // namespace kit
