// A menu screen's clickable box: drawn, hit and reached by the keyboard and pad focus alike.
#pragma once

#include <array>
#include <cstddef>

struct MenuBox {
    int x1, y1, x2, y2;  // covers x1 <= x < x2, y1 <= y < y2, as KitBox fills it

    constexpr bool Contains(int x, int y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
    constexpr int CentreX() const { return (x1 + x2) / 2; }
    constexpr int CentreY() const { return (y1 + y2) / 2; }
};

// The boxes' centres as KitFocusTargets takes them: x, y of each in order.
template <std::size_t N>
constexpr std::array<int, 2 * N> FocusPoints(const std::array<MenuBox, N>& boxes)
{
    std::array<int, 2 * N> points{};
    for (std::size_t i = 0; i < N; ++i) {
        points[2 * i] = boxes[i].CentreX();
        points[2 * i + 1] = boxes[i].CentreY();
    }
    return points;
}
