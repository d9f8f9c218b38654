// The board as plain data: the four layouts, cover test, hexagon rotation, shuffle and solved test.
#include "game/board_model.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

struct Layout {
    std::int32_t cols;
    std::int32_t rows;
    std::uint8_t present[3][4];
};

// Hard and Extra drop the last hexagon of the shifted row so every triangle row covers the
// same columns.
constexpr Layout kLayouts[4] = {
    {2, 2, {{1, 1}, {1, 1}}},
    {3, 2, {{1, 1, 1}, {1, 1, 1}}},
    {3, 3, {{1, 1, 1}, {1, 1, 0}, {1, 1, 1}}},
    {4, 3, {{1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 1}}},
};

// The first cell column of hexagon (hr, hc): odd rows are shifted by half a triangle.
std::int32_t FirstColumn(std::int32_t hr, std::int32_t hc)
{
    return 2 * hc + (hr % 2 == 1 ? 1 : 0);
}

}  // namespace

BoardModel BoardModel::ForDifficulty(int difficulty)
{
    const Layout& layout = kLayouts[std::clamp(difficulty, 0, 3)];
    BoardModel board;
    board.hexCols = layout.cols;
    board.hexRows = layout.rows;
    board.hexPresent.assign(static_cast<std::size_t>(layout.rows), {});
    for (std::int32_t hr = 0; hr < layout.rows; ++hr) {
        board.hexPresent[hr].assign(layout.present[hr], layout.present[hr] + layout.cols);
    }
    board.triCols = 2 * board.hexCols + 2;
    board.triRows = board.hexRows + 1;

    // Extent of the covered area in half-triangle units; first starts at 1 so that it only
    // reaches 0 through a present hexagon standing in column 0 of an even row.
    std::int32_t first = 1;
    std::int32_t last = 0;
    for (std::int32_t hr = 0; hr < board.hexRows; ++hr) {
        for (std::int32_t hc = 0; hc < board.hexCols; ++hc) {
            if (!board.hexPresent[hr][hc]) continue;
            const std::int32_t a = FirstColumn(hr, hc);
            if (a <= first) first = a;
            if (a + 4 >= last) last = a + 4;
        }
    }
    board.oddStart = first == 1 ? 1 : 0;
    board.spanUnits = last - first;

    board.pieceAt.resize(static_cast<std::size_t>(board.CellCount()));
    std::iota(board.pieceAt.begin(), board.pieceAt.end(), 0);
    return board;
}

// A cell lies in at most three hexagons: one in one of the hexagon rows row - 1 and row, two
// in the other. Candidates are walked in a fixed order; SlotInRotation uses the same order.
namespace {

struct Candidates {
    std::int32_t row[3];
    std::int32_t col[3];
    bool up;
    bool oddCol;
};

Candidates CandidatesOf(std::int32_t row, std::int32_t col)
{
    Candidates c{};
    c.up = (row + col) % 2 == 0;
    c.oddCol = col % 2 == 1;
    const std::int32_t rowA = c.up ? row - 1 : row;
    const std::int32_t rowB = c.up ? row : row - 1;
    const std::int32_t hc = c.oddCol ? (col - 1) / 2 : col / 2 - 1;
    c.row[0] = rowA;
    c.col[0] = hc;
    c.row[1] = rowB;
    c.col[1] = hc;
    c.row[2] = rowB;
    c.col[2] = c.oddCol ? hc - 1 : hc + 1;
    return c;
}

bool Present(const BoardModel& board, std::int32_t r, std::int32_t k)
{
    return r >= 0 && r < board.hexRows && k >= 0 && k < board.hexCols &&
           static_cast<std::size_t>(r) < board.hexPresent.size() &&
           static_cast<std::size_t>(k) < board.hexPresent[r].size() && board.hexPresent[r][k] == 1;
}

}  // namespace

bool BoardModel::IsCellCovered(std::int32_t row, std::int32_t col) const
{
    const Candidates c = CandidatesOf(row, col);
    for (int n = 0; n < 3; ++n) {
        if (Present(*this, c.row[n], c.col[n])) return true;
    }
    return false;
}

std::int32_t BoardModel::SlotInRotation(std::int32_t row, std::int32_t col) const
{
    const Candidates c = CandidatesOf(row, col);
    // Slot of the cell in each candidate hexagon.
    const std::int32_t slots[3] = {
        c.up ? 4 : 1,
        c.oddCol ? (c.up ? 0 : 3) : (c.up ? 2 : 5),
        c.oddCol ? (c.up ? 2 : 5) : (c.up ? 0 : 3),
    };
    for (int n = 0; n < 3; ++n) {
        if (Present(*this, c.row[n], c.col[n]) && c.row[n] == rotRow && c.col[n] == rotCol) {
            return slots[n];
        }
    }
    return -1;
}

std::int32_t BoardModel::DestinationSlot(std::int32_t slot, int dir)
{
    const bool even = slot % 2 == 0;
    std::int32_t d = (even == (dir == 1)) ? slot + 2 : slot - 2;
    if (d < 0) d += 6;
    if (d > 5) d -= 6;
    return d;
}

std::int32_t BoardModel::RotateHexagon(std::int32_t hr, std::int32_t hc, int dir)
{
    if (!Present(*this, hr, hc)) return 0;
    const std::int32_t b = FirstColumn(hr, hc);
    std::int32_t cells[6];
    for (int s = 0; s < 6; ++s) cells[s] = (hr + s / 3) * triCols + b + s % 3;
    std::int32_t moved[6];
    for (int s = 0; s < 6; ++s) moved[DestinationSlot(s, dir)] = pieceAt[cells[s]];
    for (int s = 0; s < 6; ++s) pieceAt[cells[s]] = moved[s];
    return 1;
}

std::vector<std::int32_t> BoardModel::Shuffle(const std::function<int(int)>& random)
{
    const std::int32_t n = hexCols * hexRows;
    std::vector<std::int32_t> turned;
    if (n <= 0) return turned;
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (std::int32_t i = 0; i < n; ++i) {
        // Keep a misbehaving generator from reaching outside the list.
        const std::int32_t r = std::clamp(random(n - 1 - i), 0, n - 1 - i);
        std::swap(order[i], order[i + r]);
    }
    const std::int32_t target = n / 2 + 1;
    std::int32_t done = 0;
    for (std::int32_t k : order) {
        if (done == target) break;
        if (RotateHexagon(k / hexCols, k % hexCols, 1) == 1) {
            ++done;
            turned.push_back(k);
        }
    }
    return turned;
}

bool BoardModel::IsSolved() const
{
    for (std::size_t i = 0; i < pieceAt.size(); ++i) {
        if (pieceAt[i] != static_cast<std::int32_t>(i)) return false;
    }
    return true;
}

bool BoardModel::HexagonUsable(std::int32_t row, std::int32_t col) const
{
    return row >= 0 && row < hexRows && col >= 0 && col < hexCols &&
           hexPresent[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != 0;
}
