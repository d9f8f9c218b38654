// The moves of a game: the running rotation's frame and kind, the last move (the one the undo
// takes back), the move count, and a turn or undo asked for while a rotation runs.
#pragma once

#include <cstdint>
#include <optional>

class MoveState {
public:
    // A turn of one hexagon.
    struct Turn {
        std::int32_t row;
        std::int32_t col;
        int dir;
    };

    // A move or the undo is asked to start: the count and the last move follow it. Its animation
    // begins with Animate().
    void Begin(std::int32_t row, std::int32_t col, bool isUndo, int dir);
    void Animate() { animFrame = 0; }
    // One frame of the running rotation; true on its last frame, when the board is turned.
    bool Step();
    // A game brought back: its last move and count.
    void Resume(std::int32_t row, std::int32_t col, std::int32_t dir, std::int32_t count);

    bool Running() const { return animFrame >= 0; }
    bool HasLastMove() const { return lastCol >= 0 && lastRow >= 0; }
    // The undo turns the last move's hexagon the other way.
    Turn Undo() const { return {lastRow, lastCol, lastDir == 0 ? 1 : 0}; }

    // Asked for during a rotation: the latest turn asked wins, and an undo replaces any turn.
    void WaitForTurn(const Turn& turn);
    void WaitForUndo();
    // The waiting turn, handed over once.
    std::optional<Turn> TakeWaitingTurn();
    bool TakeWaitingUndo();
    void ForgetWaiting();

    std::int32_t MoveCount() const { return moveCount; }
    std::int32_t AnimFrame() const { return animFrame; }
    std::int32_t AnimLength() const { return animLength; }
    int RotDir() const { return rotDir; }
    bool RotIsUndo() const { return rotIsUndo != 0; }
    std::int32_t LastRow() const { return lastRow; }
    std::int32_t LastCol() const { return lastCol; }
    std::int32_t LastDir() const { return lastDir; }

    // The states tests and benchmarks start from.
    void SetMoveCountForTest(std::int32_t count) { moveCount = count; }
    void SetAnimFrameForTest(std::int32_t frame) { animFrame = frame; }

private:
    std::int32_t animFrame = -1;
    std::int32_t animLength = 12;
    std::uint8_t rotDir = 0;
    std::uint8_t rotIsUndo = 0;
    std::int32_t lastRow = -1;
    std::int32_t lastCol = -1;
    std::int32_t lastDir = 0;
    std::int32_t moveCount = 0;
    // Row -1: no turn waits.
    std::int32_t waitingRow = -1;
    std::int32_t waitingCol = -1;
    std::int32_t waitingDir = 0;
    bool waitingUndo = false;
};
