// Test support: which hexagons a seeded shuffle turned, and the clicks that undo it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board_model.h"
#include "kit/system/random.h"

struct Hex {
    int row = 0;
    int col = 0;
    friend bool operator==(const Hex&, const Hex&) = default;
};

// The hexagons a shuffle of `layout` turns clockwise, in order, for the draws it made: the
// draws put every hexagon slot in a forward Fisher-Yates order, and the first half plus one
// present hexagons of that order are turned.
std::vector<Hex> ShuffleTurns(const BoardModel& layout, const std::vector<int>& draws);

// Follows KitRandom seeded with `seed` through the shuffles of successive games (the
// shuffle is KitRandom's only user) and tells which hexagons each one turned clockwise.
class ShuffleMirror {
public:
    explicit ShuffleMirror(std::uint32_t seed) : generator_(seed) {}
    // The turned hexagons in order, for the next game of difficulty 0..3. Empty when
    // turning them does not give the board BoardModel::Shuffle makes (the test must fail).
    std::vector<Hex> Next(int difficulty);

private:
    kit::RandomEngine generator_;
};

// Left clicks (anticlockwise turns) that take a shuffle's turns back: the last one first.
std::vector<Hex> UndoingClicks(const std::vector<Hex>& turned);
