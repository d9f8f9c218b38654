// Rotations of a hexagon: starting a move or an undo, and the step that advances it frame by
// frame, turns the board at its last frame and detects the solve.
#include <cstdint>

#include "game/game_main.h"
#include "game/game_observer.h"

std::int32_t sGameMain::StartRotation(std::int32_t row, std::int32_t col, bool isUndo, int dir)
{
    if (!HexagonUsable(row, col)) return 0;
    rotRow = row;
    rotCol = col;
    moves.Begin(row, col, isUndo, dir);
    if (GameObserver* observer = GamesObserver()) observer->Moved(*this, row, col, isUndo, dir);
    return 1;
}

// A rotation only changes the board when its last frame is reached, so the board never holds a
// half-applied move while it is drawn. A solve can only follow the end of a rotation.
void sGameMain::StepRotation()
{
    if (!moves.Step()) return;
    RotateHexagon(rotRow, rotCol, moves.RotDir());
    if (IsSolved()) {
        // Before the clear animation: a crash on the results cannot bring a solved game back.
        EndKept();
        play.Solve();
        if (GameObserver* observer = GamesObserver()) solveRecord = observer->Solved(*this);
    }
}
