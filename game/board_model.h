// The board as plain data: hexagon layout, triangle cells, the piece permutation and rotations.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct BoardModel {
    std::int32_t hexCols = 0;
    std::int32_t hexRows = 0;
    std::vector<std::vector<std::uint8_t>> hexPresent;  // [hr][hc], 1 when present
    std::int32_t triCols = 0;                           // 2 * hexCols + 2
    std::int32_t triRows = 0;                           // hexRows + 1
    std::int32_t spanUnits = 0;                         // covered width, half-triangle units
    std::uint8_t oddStart = 0;                          // first occupied column is 1
    std::vector<std::int32_t> pieceAt;                  // piece now in each cell
    std::int32_t rotRow = 0;                            // hexagon of the running rotation
    std::int32_t rotCol = 0;

    // Layout for difficulty 0..3, solved (pieceAt the identity).
    static BoardModel ForDifficulty(int difficulty);

    // Present and inside the layout.
    bool HexagonUsable(std::int32_t row, std::int32_t col) const;
    bool IsCellCovered(std::int32_t row, std::int32_t col) const;
    std::int32_t SlotInRotation(std::int32_t row, std::int32_t col) const;
    static std::int32_t DestinationSlot(std::int32_t slot, int dir);
    std::int32_t RotateHexagon(std::int32_t hr, std::int32_t hc, int dir);
    // N / 2 + 1 distinct present hexagons in random order, each turned once clockwise.
    // random(max) returns a uniform integer 0..max. Returns the hexagons turned (row * hexCols + col),
    // in order, so that the same board can be made again.
    std::vector<std::int32_t> Shuffle(const std::function<int(int)>& random);
    bool IsSolved() const;
    std::int32_t CellCount() const { return triCols * triRows; }
};
