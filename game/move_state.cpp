// The move count, the last move and the running rotation's frames; turns asked for meanwhile.
#include "game/move_state.h"

void MoveState::Begin(std::int32_t row, std::int32_t col, bool isUndo, int dir)
{
    rotDir = static_cast<std::uint8_t>(dir);
    rotIsUndo = isUndo ? 1 : 0;
    if (!isUndo) {
        ++moveCount;
        lastRow = row;
        lastCol = col;
        lastDir = dir;
        animLength = 12;
    } else {
        --moveCount;
        // lastRow and lastCol are cleared when the undo's animation ends.
        animLength = 30;
    }
}

bool MoveState::Step()
{
    if (animFrame < 0) return false;
    ++animFrame;
    if (animFrame != animLength) return false;
    animFrame = -1;
    if (rotIsUndo) {
        // Only one move can be taken back.
        lastCol = -1;
        lastRow = -1;
    }
    return true;
}

void MoveState::Resume(std::int32_t row, std::int32_t col, std::int32_t dir, std::int32_t count)
{
    lastRow = row;
    lastCol = col;
    lastDir = dir;
    moveCount = count;
}

void MoveState::WaitForTurn(const Turn& turn)
{
    waitingRow = turn.row;
    waitingCol = turn.col;
    waitingDir = turn.dir;
    waitingUndo = false;
}

void MoveState::WaitForUndo()
{
    waitingUndo = true;
    waitingRow = -1;
}

std::optional<MoveState::Turn> MoveState::TakeWaitingTurn()
{
    if (waitingRow < 0) return std::nullopt;
    const Turn turn{waitingRow, waitingCol, waitingDir};
    waitingRow = -1;
    return turn;
}

bool MoveState::TakeWaitingUndo()
{
    const bool was = waitingUndo;
    waitingUndo = false;
    return was;
}

void MoveState::ForgetWaiting()
{
    waitingRow = -1;
    waitingUndo = false;
}
