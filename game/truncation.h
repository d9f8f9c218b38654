// Conversions of the board's doubles to pixels: truncation toward zero, defined for every value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The single-precision value of 1.7320508 used as a double; positions depend on it.
inline const double kTriangleRatio = static_cast<double>(1.7320508f);

// Truncation toward zero, held inside int32 so that huge or broken values stay defined.
inline std::int32_t Trunc(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (value <= lo) return std::numeric_limits<std::int32_t>::min();
    if (value >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
