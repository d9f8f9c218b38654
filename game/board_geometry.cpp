// The board view's geometry: triangle size and crop from the picture, board placement, cell and
// hexagon positions, the hexagon outline, the hexagon under a point and the focus targets.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/board_view.h"
#include "game/shared_state.h"
#include "game/truncation.h"
#include "kit/kit.h"

namespace {

// Turns the picture's size and the board's layout into screen positions, and a screen point back
// into a hexagon. The order matters: SetPicture supplies the size, FitBoard derives the triangle
// and crop from it, and PlaceBoard then sets the board's corner for the current phase. Hexagon
// centres, corners and hit tests build on that corner, while cell positions stay relative to it.
// Sums that might leave the 32-bit range are made in 64 bits and clamped here to the nearest limit
// instead of wrapping.
std::int32_t Clamp32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

BoardView::BoardView(const BoardModel& boardModel, const PlayStateMachine& playState, const MoveState& moveState,
                     const PiecePreparation& preparation)
    : board(boardModel), play(playState), moves(moveState), prep(preparation)
{
}

// Only stores the values; the triangle size and crop keep their old state until FitBoard runs
// again.
void BoardView::SetPicture(int image, std::int32_t width, std::int32_t height)
{
    pictureImage = image;
    pictureWidth = width;
    pictureHeight = height;
}

void BoardView::FitBoard()
{
    if (board.spanUnits <= 0 || board.triRows <= 0) return;  // no layout yet
    const double k = board.triRows * kTriangleRatio;
    // The unit is half a triangle's width, and k is the board's height in units. This gives the
    // width at a height of 400, capped at 600 below, and m is then the largest whole unit that
    // fits. With the cap and a span of 9, m is 600 / 9 = 66 and a triangle is 132 wide.
    std::int32_t g = Trunc(board.spanUnits / k * 400.0);
    if (g >= 600) g = 600;
    const std::int32_t m = g / board.spanUnits;
    const double l = pictureHeight / k;
    double u;
    if (l < m) {
        // A low picture: the unit becomes fractional and the board exactly as high as the picture.
        u = l;
        boardWidth = Trunc(l * board.spanUnits);
        boardHeight = 400;
    } else {
        u = m;
        boardWidth = g;
        boardHeight = Trunc(m * k);
    }
    triWidth = u + u;
    triHeight = u * kTriangleRatio;
    cropWidth = Trunc(triWidth * (board.spanUnits * 0.5));
    // Centres the crop in the picture: 640 wide with a crop of 594 leaves 23 on the left. A
    // picture narrower than the crop gives a negative value.
    cropLeft = Clamp32((static_cast<std::int64_t>(pictureWidth) - cropWidth) / 2);
    cropTop = Clamp32((static_cast<std::int64_t>(pictureHeight) - boardHeight) / 2);
}

void BoardView::PlaceBoard()
{
    boardLeft = kCentreX - boardWidth / 2;
    if (play.Is(PlayState::kClearAnimation)) {
        // Slides up from its place in play to its place on the results over the 120 frames of the
        // clear animation.
        const std::int64_t offset =
            (static_cast<std::int64_t>(play.ClearedAt()) - play.FramesPlayed()) * (kPlayCentreY - kResultsCentreY) / 120;
        // The offset runs from 0 to -88, the distance between the two centres. A board 400 high
        // thus starts at 152, stands at 108 after 60 frames and ends at 64, exactly its place on
        // the results, so nothing jumps.
        boardTop = Clamp32(offset - boardHeight / 2 + kPlayCentreY);
    } else if (play.ShowsResults()) {
        boardTop = kResultsCentreY - boardHeight / 2;
    } else {
        boardTop = kPlayCentreY - boardHeight / 2;
    }
}

void BoardView::CellPosition(std::int32_t i, std::int32_t* x, std::int32_t* y) const
{
    const std::int32_t cols = board.triCols > 0 ? board.triCols : 1;
    const std::int32_t row = i / cols;
    const std::int32_t col = i % cols;
    const std::int32_t o = board.oddStart ? 1 : 0;
    // Neighbouring cells overlap by half a triangle, so a column advances half a width: column 3
    // at width 132 lies at 198. With oddStart the empty column 0 is taken off and it lies at 132.
    if (x) *x = Trunc((static_cast<double>(col - o) * triWidth) * 0.5);
    if (y) *y = Trunc(row * triHeight);
}

void BoardView::HexagonCentre(std::int32_t hr, std::int32_t hc, std::int32_t* x, std::int32_t* y) const
{
    // A hexagon is four half-triangles wide, so its centre lies one full triangle from its left
    // edge, or half a one when the empty first column is dropped. Odd rows stand half a triangle
    // further right, matching the cell layout.
    const std::int64_t first = board.oddStart ? Trunc(triWidth * 0.5) : Trunc(triWidth);
    const std::int64_t shift = hr % 2 == 1 ? Trunc(triWidth * 0.5) : 0;
    if (x) *x = Clamp32(boardLeft + first + shift + Trunc(hc * triWidth));
    if (y) *y = Clamp32(boardTop + static_cast<std::int64_t>(Trunc((hr + 1.0) * triHeight)));
}

void BoardView::HexagonCorners(std::int32_t hr, std::int32_t hc, std::int32_t* xs, std::int32_t* ys) const
{
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    HexagonCentre(hr, hc, &cx, &cy);
    // Truncated once and used on both sides, so opposite corners stay equally far from the centre.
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

void BoardView::DrawHexagonOutline(std::int32_t hr, std::int32_t hc, KitColour colour) const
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

void BoardView::HexagonAtMouse(std::int32_t* row, std::int32_t* col) const
{
    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);
    HexagonAtPoint(mx, my, row, col);
}

void BoardView::HexagonAtPoint(int mx, int my, std::int32_t* row, std::int32_t* col) const
{
    std::int32_t r = -1;
    std::int32_t c = -1;
    // A board without a size has no hexagon anywhere.
    if (triWidth > 0.0 && triHeight > 0.0) {
        // Hexagons overlap, so the point goes to a band one triangle high around each row of
        // centres. With boardTop 100 and triHeight 100, row 0 has its centre at 200 and takes 150
        // to 249.
        const std::int64_t dy = static_cast<std::int64_t>(my) -
                                (static_cast<std::int64_t>(boardTop) - Trunc(triHeight * 0.5) +
                                 Trunc(triHeight));
        std::int64_t rr = Trunc(static_cast<double>(dy) / triHeight);
        // Truncation would pull a point just above the first band into row 0; the step down makes
        // it -1. Results are not limited to the layout, so callers must check them.
        if (dy < 0) rr -= 1;
        r = Clamp32(rr);
        const std::int64_t first = board.oddStart ? Trunc(triWidth * 0.5) : Trunc(triWidth);
        const std::int64_t shift = r % 2 == 1 ? Trunc(triWidth * 0.5) : 0;
        const std::int64_t base = boardLeft + first + shift;
        const std::int64_t dx = mx + static_cast<std::int64_t>(Trunc(triWidth * 0.5)) - base;
        c = Trunc(static_cast<double>(dx) / triWidth);
    }
    if (row) *row = r;
    if (col) *col = c;
}

void BoardView::ListHexagonTargets() const
{
    std::vector<int> points;
    int first = 0;
    std::int64_t nearest = -1;
    for (std::int32_t r = 0; r < board.hexRows; ++r) {
        for (std::int32_t c = 0; c < board.hexCols; ++c) {
            if (!board.HexagonUsable(r, c)) continue;
            std::int32_t x = 0;
            std::int32_t y = 0;
            HexagonCentre(r, c, &x, &y);
            // The focus starts nearest the board's middle; ties go to the first in reading order.
            const std::int64_t dx = x - kCentreX;
            const std::int64_t dy = y - kPlayCentreY;
            const std::int64_t distance = dx * dx + dy * dy;
            if (nearest < 0 || distance < nearest) {
                nearest = distance;
                // Taken before the push, so half the number of coordinates is this hexagon's own
                // index among the x, y pairs.
                first = static_cast<int>(points.size() / 2);
            }
            points.push_back(x);
            points.push_back(y);
        }
    }
    KitFocusTargets(kFocusBoard, points.data(), static_cast<int>(points.size() / 2), first);
}
