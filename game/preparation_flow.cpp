// The scene's side of the preparation: each frame's step, and the shuffle (or the kept board of a
// game brought back) once the pieces are made.
#include <cstdint>
#include <vector>

#include "game/game_main.h"
#include "game/game_observer.h"
#include "kit/kit.h"

void sGameMain::ShuffleBoard()
{
    GameObserver* observer = GamesObserver();
    if (resume) {
        // A game brought back gets its kept board instead, prepared like any other.
        pieceAt = resume->board.board.pieceAt;
        moves.Resume(resume->board.lastRow, resume->board.lastCol, resume->board.lastDir, resume->count);
        play.ResumeClock(resume->clock);
        resume.reset();
        if (observer) observer->Resumed(*this);
    } else {
        const std::vector<std::int32_t> turned = Shuffle(KitRandom);
        if (observer) observer->Shuffled(*this, turned);
    }
    prep.PiecesShuffled();
}

void sGameMain::PrepareStep()
{
    if (!prep.Runs()) return;

    switch (prep.CountFrame()) {
    case PiecePreparation::Turn::kWipeBegins:
        play.BeginWipe();
        // A page cannot end, so its quit waits for the question; for a game brought back the
        // question can be asked as soon as the board shows.
        if (KitProgramCanEnd() == 0 && resumed) KitCloseEndsProgram(0);
        break;
    case PiecePreparation::Turn::kDone:
        // From here on the close button only raises a request, which play turns into a question
        // (unless the player has already quit during the wipe).
        if (!quitting) KitCloseEndsProgram(0);
        // A game brought back goes on where it was left; its player has read the instructions.
        play.EndWipe(resumed);
        return;
    case PiecePreparation::Turn::kNone:
        break;
    }

    prep.DrawScreen(bigFont);
    if (prep.MakePieces(*this, view.Cut())) ShuffleBoard();
}
