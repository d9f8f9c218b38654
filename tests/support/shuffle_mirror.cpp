// Test support: which hexagons a seeded shuffle turned, and the clicks that undo it.
#include "tests/support/shuffle_mirror.h"

#include <numeric>
#include <utility>

// Works out which hexagons a seeded shuffle turned, so that clicks can undo it. Next records the
// draws of a real shuffle, ShuffleTurns rebuilds the order from them, and UndoingClicks reverses
// it, as the last turn must be undone first.
std::vector<Hex> ShuffleTurns(const BoardModel& layout, const std::vector<int>& draws)
{
    const int n = layout.hexCols * layout.hexRows;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n && i < static_cast<int>(draws.size()); ++i) {
        // A draw is an offset from i: a 3 at i = 2 swaps places 2 and 5.
        std::swap(order[i], order.at(static_cast<std::size_t>(i + draws[i])));
    }
    std::vector<Hex> turned;
    for (int k : order) {
        // Absent hexagons do not count towards the limit: 20 places allow 11 turns.
        if (static_cast<int>(turned.size()) == n / 2 + 1) break;
        const Hex hex{k / layout.hexCols, k % layout.hexCols};
        if (layout.hexPresent[hex.row][hex.col]) turned.push_back(hex);
    }
    return turned;
}

std::vector<Hex> ShuffleMirror::Next(int difficulty)
{
    const BoardModel layout = BoardModel::ForDifficulty(difficulty);
    std::vector<int> draws;
    BoardModel shuffled = layout;
    shuffled.Shuffle([&](int max) {
        draws.push_back(kit::DrawRandom(generator_, max));
        return draws.back();
    });
    const std::vector<Hex> turned = ShuffleTurns(layout, draws);
    BoardModel replayed = layout;
    for (const Hex& hex : turned) replayed.RotateHexagon(hex.row, hex.col, 1);
    // Replaying the turns must give the same board.
    if (replayed.pieceAt != shuffled.pieceAt || shuffled.IsSolved()) return {};
    return turned;
}

std::vector<Hex> UndoingClicks(const std::vector<Hex>& turned)
{
    return std::vector<Hex>(turned.rbegin(), turned.rend());
}
