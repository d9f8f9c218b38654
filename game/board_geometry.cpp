// Board geometry: triangle size and crop from the picture, board placement, cell and hexagon
// positions, the hexagon outline and the hexagon under the mouse.
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/game_main.h"
#include "game/truncation.h"
#include "kit/kit.h"

namespace {

std::int32_t Clamp32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

void sGameMain::FitBoard()
{
    if (spanUnits <= 0 || triRows <= 0) return;  // no layout yet
    const double k = triRows * kTriangleRatio;
    std::int32_t g = Trunc(spanUnits / k * 400.0);
    if (g >= 600) g = 600;
    const std::int32_t m = g / spanUnits;
    const double l = pictureHeight / k;
    double u;
    if (l < m) {
        // A low picture: the unit becomes fractional and the board exactly as high as the picture.
        u = l;
        boardWidth = Trunc(l * spanUnits);
        boardHeight = 400;
    } else {
        u = m;
        boardWidth = g;
        boardHeight = Trunc(m * k);
    }
    triWidth = u + u;
    triHeight = u * kTriangleRatio;
    cropWidth = Trunc(triWidth * (spanUnits * 0.5));
    cropLeft = Clamp32((static_cast<std::int64_t>(pictureWidth) - cropWidth) / 2);
    cropTop = Clamp32((static_cast<std::int64_t>(pictureHeight) - boardHeight) / 2);
}

void sGameMain::PlaceBoard()
{
    boardLeft = 320 - boardWidth / 2;
    if (play.Is(PlayState::kClearAnimation)) {
        // Slides up 88 pixels over the 120 frames of the clear animation.
        const std::int64_t offset = (static_cast<std::int64_t>(play.ClearedAt()) - play.FramesPlayed()) * 88 / 120;
        boardTop = Clamp32(offset - boardHeight / 2 + 352);
    } else if (play.ShowsResults()) {
        boardTop = 264 - boardHeight / 2;
    } else {
        boardTop = 352 - boardHeight / 2;
    }
}

void sGameMain::CellPosition(std::int32_t i, std::int32_t* x, std::int32_t* y) const
{
    const std::int32_t cols = triCols > 0 ? triCols : 1;
    const std::int32_t row = i / cols;
    const std::int32_t col = i % cols;
    const std::int32_t o = oddStart ? 1 : 0;
    if (x) *x = Trunc((static_cast<double>(col - o) * triWidth) * 0.5);
    if (y) *y = Trunc(row * triHeight);
}

void sGameMain::HexagonCentre(std::int32_t hr, std::int32_t hc, std::int32_t* x, std::int32_t* y) const
{
    const std::int64_t first = oddStart ? Trunc(triWidth * 0.5) : Trunc(triWidth);
    const std::int64_t shift = hr % 2 == 1 ? Trunc(triWidth * 0.5) : 0;
    if (x) *x = Clamp32(boardLeft + first + shift + Trunc(hc * triWidth));
    if (y) *y = Clamp32(boardTop + static_cast<std::int64_t>(Trunc((hr + 1.0) * triHeight)));
}

void sGameMain::HexagonCorners(std::int32_t hr, std::int32_t hc, std::int32_t* xs, std::int32_t* ys) const
{
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    HexagonCentre(hr, hc, &cx, &cy);
    const std::int64_t w1 = Trunc(triWidth);
    const std::int64_t w2 = Trunc(triWidth * 0.5);
    const std::int64_t h1 = Trunc(triHeight);
    const std::int64_t px[6] = {cx - w2, cx + w2, cx + w1, cx + w2, cx - w2, cx - w1};
    const std::int64_t py[6] = {cy - h1, cy - h1, cy, cy + h1, cy + h1, cy};
    for (int n = 0; n < 6; ++n) {
        xs[n] = Clamp32(px[n]);
        ys[n] = Clamp32(py[n]);
    }
}

void sGameMain::DrawHexagonOutline(std::int32_t hr, std::int32_t hc, KitColour colour) const
{
    std::int32_t xs[6];
    std::int32_t ys[6];
    HexagonCorners(hr, hc, xs, ys);
    // Top edge first, then clockwise.
    for (int n = 0; n < 6; ++n) {
        const int next = (n + 1) % 6;
        KitLine(xs[n], ys[n], xs[next], ys[next], colour, 4);
    }
}

void sGameMain::HexagonAtMouse(std::int32_t* row, std::int32_t* col) const
{
    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);
    HexagonAtPoint(mx, my, row, col);
}

void sGameMain::HexagonAtPoint(int mx, int my, std::int32_t* row, std::int32_t* col) const
{
    std::int32_t r = -1;
    std::int32_t c = -1;
    // A board without a size has no hexagon anywhere.
    if (triWidth > 0.0 && triHeight > 0.0) {
        const std::int64_t dy = static_cast<std::int64_t>(my) -
                                (static_cast<std::int64_t>(boardTop) - Trunc(triHeight * 0.5) +
                                 Trunc(triHeight));
        std::int64_t rr = Trunc(static_cast<double>(dy) / triHeight);
        if (dy < 0) rr -= 1;
        r = Clamp32(rr);
        const std::int64_t first = oddStart ? Trunc(triWidth * 0.5) : Trunc(triWidth);
        const std::int64_t shift = r % 2 == 1 ? Trunc(triWidth * 0.5) : 0;
        const std::int64_t base = boardLeft + first + shift;
        const std::int64_t dx = mx + static_cast<std::int64_t>(Trunc(triWidth * 0.5)) - base;
        c = Trunc(static_cast<double>(dx) / triWidth);
    }
    if (row) *row = r;
    if (col) *col = c;
}
