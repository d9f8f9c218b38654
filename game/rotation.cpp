// Rotations of a hexagon: which hexagons can turn, starting a move or an undo, and the step that
// advances it frame by frame, applies it at its last frame and detects the solve.
#include <cstdint>

#include "game/game_main.h"
#include "game/game_observer.h"

bool sGameMain::HexagonUsable(std::int32_t row, std::int32_t col) const
{
    return row >= 0 && row < hexRows && col >= 0 && col < hexCols &&
           hexPresent[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != 0;
}

std::int32_t sGameMain::StartRotation(std::int32_t row, std::int32_t col, bool isUndo, int dir)
{
    if (!HexagonUsable(row, col)) return 0;
    rotRow = row;
    rotCol = col;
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
    if (GameObserver* observer = GamesObserver()) observer->Moved(*this, row, col, isUndo, dir);
    return 1;
}

// A rotation only changes the board when its last frame is reached, so the board never holds a
// half-applied move while it is drawn. A solve can only follow the end of a rotation.
void sGameMain::StepRotation()
{
    if (animFrame < 0) return;
    ++animFrame;
    if (animFrame != animLength) return;
    RotateHexagon(rotRow, rotCol, rotDir);
    animFrame = -1;
    if (rotIsUndo) {
        // Only one move can be taken back.
        lastCol = -1;
        lastRow = -1;
    }
    if (IsSolved()) {
        // Before the clear animation: a crash on the results cannot bring a solved game back.
        EndKept();
        play.Solve();
    }
}
