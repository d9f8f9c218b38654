// The board model: layouts, cover test, rotations and their slots, shuffle and solved test.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "game/board_model.h"
#include "game/difficulties.h"
#include "tests/support/shuffle_mirror.h"

namespace {

// The six cells of hexagon (hr, hc), in slot order.
std::vector<int> HexCells(const BoardModel& board, int hr, int hc)
{
    // Hexagons in odd rows start one column further right. Slots 0 to 2 lie in triangle row hr and
    // slots 3 to 5 in the row below. On the 6-column board, hexagon (1, 1) starts at column 3 and
    // owns cells 9, 10, 11, 15, 16 and 17.
    const int b = 2 * hc + (hr % 2 == 1 ? 1 : 0);
    std::vector<int> cells;
    for (int s = 0; s < 6; ++s) cells.push_back((hr + s / 3) * board.triCols + b + s % 3);
    return cells;
}

std::vector<std::pair<int, int>> PresentHexagons(const BoardModel& board)
{
    // Row by row, left to right, leaving out positions without a hexagon, so an index into this
    // list is not the same as hr * hexCols + hc on difficulties 2 and 3.
    std::vector<std::pair<int, int>> hexagons;
    for (int hr = 0; hr < board.hexRows; ++hr) {
        for (int hc = 0; hc < board.hexCols; ++hc) {
            if (board.hexPresent[hr][hc]) hexagons.emplace_back(hr, hc);
        }
    }
    return hexagons;
}

// The solved arrangement: cell i holds piece i.
std::vector<int> Identity(int n)
{
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Expected layout of one difficulty. spanUnits counts half triangle widths: neighbouring triangles
// overlap by half, so 6 covered columns span 7 units. present is below hexCols * hexRows where a
// hexagon is left out, as in 11 of 12 on difficulty 3.
struct LayoutCase {
    int difficulty;
    int hexCols, hexRows, triCols, triRows, spanUnits, present;
    std::vector<std::pair<int, int>> coveredColumns;  // first, last covered column per row
};

const std::vector<LayoutCase> kLayouts = {
    {0, 2, 2, 6, 3, 7, 4, {{0, 4}, {0, 5}, {1, 5}}},
    {1, 3, 2, 8, 3, 9, 6, {{0, 6}, {0, 7}, {1, 7}}},
    {2, 3, 3, 8, 4, 8, 8, {{0, 6}, {0, 6}, {0, 6}, {0, 6}}},
    {3, 4, 3, 10, 4, 10, 11, {{0, 8}, {0, 8}, {0, 8}, {0, 8}}},
};

TEST(BoardLayout, SizesExtentAndCoveredCellsOfEveryDifficulty)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.difficulty);
        const BoardModel board = BoardModel::ForDifficulty(c.difficulty);
        EXPECT_EQ(board.hexCols, c.hexCols);
        EXPECT_EQ(board.hexRows, c.hexRows);
        EXPECT_EQ(board.triCols, c.triCols);
        EXPECT_EQ(board.triRows, c.triRows);
        EXPECT_EQ(board.spanUnits, c.spanUnits);
        EXPECT_EQ(board.oddStart, 0);
        EXPECT_EQ(static_cast<int>(PresentHexagons(board).size()), c.present);
        // pieceAt has an entry for every cell of the grid, covered or not, so its length is
        // triCols * triRows.
        EXPECT_EQ(board.pieceAt, Identity(c.triCols * c.triRows));
        EXPECT_TRUE(board.IsSolved());

        // The cover test agrees with the ranges and with "is a cell of a present hexagon".
        std::vector<bool> inHexagon(board.CellCount(), false);
        // Neighbouring hexagons share cells; marking one twice does no harm.
        for (auto [hr, hc] : PresentHexagons(board)) {
            for (int cell : HexCells(board, hr, hc)) inHexagon[cell] = true;
        }
        for (int row = 0; row < board.triRows; ++row) {
            for (int col = 0; col < board.triCols; ++col) {
                SCOPED_TRACE(testing::Message() << "cell " << row << "," << col);
                // The cover test is held against two independent sources, the ranges typed into
                // the table and the cells gathered from hexPresent, so a mistake in one of them
                // shows up as a disagreement.
                const bool inRange =
                    col >= c.coveredColumns[row].first && col <= c.coveredColumns[row].second;
                EXPECT_EQ(board.IsCellCovered(row, col), inRange);
                EXPECT_EQ(board.IsCellCovered(row, col), inHexagon[row * board.triCols + col]);
            }
        }
    }
}

// The difficulty screen's "N ピース" comes from the table; the board decides how many there are.
TEST(BoardLayout, DifficultyTableCountsTheCoveredCells)
{
    ASSERT_EQ(kDifficultyCount, 4);
    for (int d = 0; d < kDifficultyCount; ++d) {
        SCOPED_TRACE(kDifficulties[d].name);
        const BoardModel board = BoardModel::ForDifficulty(d);
        // Difficulty 0 covers 5 + 6 + 5 = 16 cells and difficulty 3 covers 4 * 9 = 36. A change to
        // a layout needs the same change in the table's piece count.
        int covered = 0;
        for (int row = 0; row < board.triRows; ++row) {
            for (int col = 0; col < board.triCols; ++col) covered += board.IsCellCovered(row, col) ? 1 : 0;
        }
        EXPECT_EQ(covered, kDifficulties[d].pieces);
    }
}

TEST(BoardLayout, OutOfRangeDifficultyIsClamped)
{
    // Below the range the first difficulty is used, above it the last.
    EXPECT_EQ(BoardModel::ForDifficulty(-5).hexCols, 2);
    EXPECT_EQ(BoardModel::ForDifficulty(4).hexCols, 4);
    EXPECT_EQ(BoardModel::ForDifficulty(4).spanUnits, 10);
}

TEST(BoardRotation, EasyExampleAndItsInverses)
{
    BoardModel board = BoardModel::ForDifficulty(0);
    // Direction 1 is clockwise, and a return of 1 means the turn was made. The hexagon owns cells
    // 0, 1, 2, 6, 7 and 8: piece 0 moves to cell 2, piece 2 to cell 7 and piece 7 to cell 0, while
    // 1, 8 and 6 go round in the same way.
    EXPECT_EQ(board.RotateHexagon(0, 0, 1), 1);
    EXPECT_EQ(board.pieceAt,
              (std::vector<int>{7, 6, 0, 3, 4, 5, 8, 2, 1, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_FALSE(board.IsSolved());
    EXPECT_EQ(board.RotateHexagon(0, 0, 0), 1);
    EXPECT_TRUE(board.IsSolved());

    // One turn is a third of a circle, so three in the same direction bring each piece home.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(board.RotateHexagon(0, 0, 1), 1);
    EXPECT_TRUE(board.IsSolved());
    for (int n = 0; n < 3; ++n) board.RotateHexagon(1, 1, 0);
    EXPECT_TRUE(board.IsSolved());
}

TEST(BoardRotation, OddRowHexagonMovesOnlyItsOwnCells)
{
    BoardModel board = BoardModel::ForDifficulty(0);
    board.RotateHexagon(1, 1, 1);
    // A cell counts as moved when its piece is no longer its own number, which works because the
    // board started solved.
    std::vector<int> moved;
    for (int i = 0; i < board.CellCount(); ++i) {
        if (board.pieceAt[i] != i) moved.push_back(i);
    }
    EXPECT_EQ(moved, (std::vector<int>{9, 10, 11, 15, 16, 17}));
}

TEST(BoardRotation, EveryHexagonSendsSlotToDestinationSlot)
{
    for (int d = 0; d < 4; ++d) {
        for (auto [hr, hc] : PresentHexagons(BoardModel::ForDifficulty(d))) {
            for (int dir = 0; dir < 2; ++dir) {
                // A new board for each direction means that cell i holds piece i before the turn,
                // so the piece number found afterwards tells which cell it came from.
                BoardModel board = BoardModel::ForDifficulty(d);
                const std::vector<int> cells = HexCells(board, hr, hc);
                ASSERT_EQ(board.RotateHexagon(hr, hc, dir), 1);
                for (int s = 0; s < 6; ++s) {
                    // The piece that was in slot s must now be in the slot DestinationSlot names.
                    // This ties the table to what RotateHexagon does, so neither can change alone.
                    EXPECT_EQ(board.pieceAt[cells[BoardModel::DestinationSlot(s, dir)]], cells[s])
                        << "difficulty " << d << " hexagon " << hr << "," << hc << " slot " << s;
                }
                // Every other cell, the uncovered ones included, keeps its piece.
                for (int i = 0; i < board.CellCount(); ++i) {
                    if (std::find(cells.begin(), cells.end(), i) != cells.end()) continue;
                    EXPECT_EQ(board.pieceAt[i], i) << "difficulty " << d << " hexagon " << hr << "," << hc;
                }
            }
        }
    }
}

TEST(BoardRotation, SharedCellMovesWithEitherHexagon)
{
    // Cell 2 is slot 2 of hexagon (0, 0) and slot 0 of hexagon (0, 1).
    for (auto [hr, hc] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}) {
        BoardModel board = BoardModel::ForDifficulty(0);
        board.RotateHexagon(hr, hc, 1);
        EXPECT_NE(board.pieceAt[2], 2) << hr << "," << hc;
    }
}

TEST(BoardRotation, AbsentOrOutsideHexagonsAreRefused)
{
    const struct {
        // The first two are gaps inside the grid, the rest lie just past its edges. RotateHexagon
        // must return 0 and leave the pieces alone, so a caller can pass it a hit-test result that
        // is off the board.
        int difficulty, hr, hc;
    } cases[] = {{2, 1, 2}, {3, 1, 3}, {0, -1, 0}, {0, 0, 2}, {0, 2, 0}, {3, 0, -1}, {3, 0, 4}};
    for (const auto& c : cases) {
        BoardModel board = BoardModel::ForDifficulty(c.difficulty);
        EXPECT_EQ(board.RotateHexagon(c.hr, c.hc, 1), 0) << c.difficulty << ": " << c.hr << "," << c.hc;
        EXPECT_TRUE(board.IsSolved());
    }
}

TEST(BoardRotation, DestinationSlotTableAndInverse)
{
    // Entry s is the slot that the piece in slot s moves to. Even slots go only to even slots and
    // odd to odd, in two cycles of three: clockwise 0, 2, 4 and 1, 5, 3. The second table undoes
    // the first.
    const int clockwise[6] = {2, 5, 4, 1, 0, 3};
    const int anticlockwise[6] = {4, 3, 0, 5, 2, 1};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(BoardModel::DestinationSlot(s, 1), clockwise[s]);
        EXPECT_EQ(BoardModel::DestinationSlot(s, 0), anticlockwise[s]);
        EXPECT_EQ(BoardModel::DestinationSlot(BoardModel::DestinationSlot(s, 1), 0), s);
        EXPECT_EQ(BoardModel::DestinationSlot(BoardModel::DestinationSlot(s, 0), 1), s);
    }
}

TEST(BoardRotation, SlotInRotationNamesTheCellsOfTheRotatingHexagonOnly)
{
    for (int d = 0; d < 4; ++d) {
        BoardModel board = BoardModel::ForDifficulty(d);
        for (auto [hr, hc] : PresentHexagons(board)) {
            // SlotInRotation takes its hexagon from rotRow and rotCol, so both are set before
            // asking. It returns the place in slot order, 0 to 5, or -1 for a cell outside that
            // hexagon.
            board.rotRow = hr;
            board.rotCol = hc;
            const std::vector<int> cells = HexCells(board, hr, hc);
            for (int i = 0; i < board.CellCount(); ++i) {
                const auto it = std::find(cells.begin(), cells.end(), i);
                const int expected = it == cells.end() ? -1 : static_cast<int>(it - cells.begin());
                EXPECT_EQ(board.SlotInRotation(i / board.triCols, i % board.triCols), expected)
                    << "difficulty " << d << " hexagon " << hr << "," << hc << " cell " << i;
            }
        }
    }
}

TEST(BoardRotation, SlotInRotationIgnoresAnAbsentHexagon)
{
    BoardModel board = BoardModel::ForDifficulty(3);
    // Position (1, 3) has no hexagon on difficulty 3, yet its six cells, 17 to 19 and 27 to 29,
    // are valid indices. The answer must therefore depend on hexPresent and not just on the
    // arithmetic.
    board.rotRow = 1;
    board.rotCol = 3;
    for (int i = 0; i < board.CellCount(); ++i) {
        EXPECT_EQ(board.SlotInRotation(i / board.triCols, i % board.triCols), -1) << i;
    }
}

TEST(BoardSolved, UncoveredCellsCount)
{
    BoardModel board = BoardModel::ForDifficulty(0);
    // Cells 5 and 12 lie in the two corners that no hexagon covers. IsSolved compares them as
    // well, so whatever rearranges pieces must leave the uncovered ones in place.
    std::swap(board.pieceAt[5], board.pieceAt[12]);
    EXPECT_FALSE(board.IsSolved());
}

// Every ordered choice of N / 2 + 1 distinct present hexagons, each turned once clockwise:
// none of them gives the identity back.
void ExpectNoSolvedSelection(BoardModel& board, const std::vector<std::pair<int, int>>& hexagons,
                             std::vector<bool>& used, int left, long* leaves)
{
    // One complete selection has been turned. ADD_FAILURE lets the search go on, so the count of
    // leaves stays complete even after a failure.
    if (left == 0) {
        ++*leaves;
        if (board.IsSolved()) ADD_FAILURE() << "a selection leaves the board solved";
        return;
    }
    // Depth-first search on a single shared board. Each step turns a hexagon clockwise, goes
    // deeper, then turns it back and clears its mark, so board and used are the same on return as
    // on entry. Without the undo, later branches would start from the wrong position.
    for (std::size_t n = 0; n < hexagons.size(); ++n) {
        if (used[n]) continue;
        used[n] = true;
        board.RotateHexagon(hexagons[n].first, hexagons[n].second, 1);
        ExpectNoSolvedSelection(board, hexagons, used, left - 1, leaves);
        board.RotateHexagon(hexagons[n].first, hexagons[n].second, 0);
        used[n] = false;
    }
}

TEST(BoardShuffle, NoOutcomeLeavesTheBoardSolved)
{
    // Ordered choices per difficulty. Difficulty 0 picks 3 of 4 hexagons, 4 * 3 * 2 = 24.
    // Difficulty 3 picks 12 / 2 + 1 = 7 of the 11 present, 11 * 10 * 9 * 8 * 7 * 6 * 5 = 1663200.
    // The number picked is worked out from all grid positions, the absent one included.
    const long selections[4] = {24, 360, 6720, 1663200};
    for (int d = 0; d < 4; ++d) {
        BoardModel board = BoardModel::ForDifficulty(d);
        const auto hexagons = PresentHexagons(board);
        std::vector<bool> used(hexagons.size(), false);
        long leaves = 0;
        ExpectNoSolvedSelection(board, hexagons, used, board.hexCols * board.hexRows / 2 + 1, &leaves);
        EXPECT_EQ(leaves, selections[d]);
        // Confirms that the search undid all of its turns.
        EXPECT_TRUE(board.IsSolved());
    }
}

// The board the shuffle must produce for a sequence of draws (the turns the tests' shuffle
// mirror follows), counting the turns that took.
BoardModel Reference(int difficulty, const std::vector<int>& draws, int* rotations)
{
    BoardModel board = BoardModel::ForDifficulty(difficulty);
    *rotations = 0;
    // RotateHexagon returns 1 for a turn made and 0 for one refused, so the sum counts only real
    // turns.
    for (const Hex& hex : ShuffleTurns(board, draws)) *rotations += board.RotateHexagon(hex.row, hex.col, 1);
    return board;
}

TEST(BoardShuffle, DrawsForwardFisherYatesAndTurnsHalfPlusOneHexagons)
{
    // The fixed seed makes each run draw the same numbers, so a failure can be repeated.
    std::mt19937 generator(12345);
    for (int d = 0; d < 4; ++d) {
        for (int seed = 0; seed < 500; ++seed) {
            BoardModel board = BoardModel::ForDifficulty(d);
            std::vector<int> maxes;
            std::vector<int> draws;
            // Records the limit and the result of each draw, so that the reference can replay
            // them. The limit itself is a possible result, hence the modulo by max + 1.
            board.Shuffle([&](int max) {
                maxes.push_back(max);
                const int r = static_cast<int>(generator() % (static_cast<unsigned>(max) + 1));
                draws.push_back(r);
                return r;
            });
            // The absent hexagon is part of the shuffled list, so n counts it too. One draw is
            // made per position with a falling limit, down to 0 for the last: 3, 2, 1, 0 on
            // difficulty 0.
            const int n = board.hexCols * board.hexRows;
            std::vector<int> expectedMaxes;
            for (int i = 0; i < n; ++i) expectedMaxes.push_back(n - 1 - i);
            ASSERT_EQ(maxes, expectedMaxes);
            int rotations = 0;
            const BoardModel reference = Reference(d, draws, &rotations);
            EXPECT_EQ(rotations, n / 2 + 1);
            EXPECT_EQ(board.pieceAt, reference.pieceAt) << "difficulty " << d;
            EXPECT_FALSE(board.IsSolved());
        }
    }
}

TEST(BoardShuffle, PassesOverTheAbsentHexagon)
{
    // The first draw brings the absent hexagon to the front; every later draw is 0.
    const struct {
        int difficulty, absent;
        // For difficulty 2 the first draw swaps entry 5, the absent (1, 2), with entry 0, giving
        // 5, 1, 2, 3, 4, 0, 6, 7, 8. Draws of 0 leave the rest in place. Entry 5 is skipped
        // without using up a turn, so the five turned are 1, 2, 3, 4 and 0.
        std::vector<std::pair<int, int>> turned;
    } cases[] = {
        {2, 5, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {0, 0}}},
        {3, 7, {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {0, 0}}},
    };
    for (const auto& c : cases) {
        BoardModel board = BoardModel::ForDifficulty(c.difficulty);
        int call = 0;
        board.Shuffle([&](int) { return call++ == 0 ? c.absent : 0; });
        BoardModel expected = BoardModel::ForDifficulty(c.difficulty);
        for (auto [hr, hc] : c.turned) ASSERT_EQ(expected.RotateHexagon(hr, hc, 1), 1);
        EXPECT_EQ(board.pieceAt, expected.pieceAt) << "difficulty " << c.difficulty;
    }
}

TEST(BoardShuffle, OutOfRangeDrawsStayInsideTheList)
{
    BoardModel board = BoardModel::ForDifficulty(3);
    // A draw above the limit must act like the limit itself, which the second board shows by
    // giving the same pieces. Negative draws are checked only for not leaving the board solved.
    board.Shuffle([](int max) { return max + 100; });
    BoardModel clamped = BoardModel::ForDifficulty(3);
    clamped.Shuffle([](int max) { return max; });
    EXPECT_EQ(board.pieceAt, clamped.pieceAt);
    board.Shuffle([](int) { return -7; });
    EXPECT_FALSE(board.IsSolved());
}

}  // namespace
