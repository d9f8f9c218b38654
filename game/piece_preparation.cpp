// Preparation of the game: cutting the picture into triangle pieces, the shuffle, the orange
// preparing screen and the wipe that uncovers the board.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/game_main.h"
#include "game/game_observer.h"
#include "game/truncation.h"
#include "kit/kit.h"

namespace {

const char* const kPreparingText = "準備しています…";

}  // namespace

void sGameMain::ShuffleBoard()
{
    GameObserver* observer = GamesObserver();
    if (resume) {
        // A game brought back gets its kept board instead, prepared like any other.
        pieceAt = resume->board.board.pieceAt;
        lastRow = resume->board.lastRow;
        lastCol = resume->board.lastCol;
        lastDir = resume->board.lastDir;
        moveCount = resume->count;
        play.ResumeClock(resume->clock);
        resume.reset();
        if (observer) observer->Resumed(*this);
    } else {
        const std::vector<std::int32_t> turned = Shuffle(KitRandom);
        if (observer) observer->Shuffled(*this, turned);
    }
    prepStage = PrepStage::kPreparingScreen;
}

void sGameMain::PrepareStep()
{
    if (!PreparationRuns(prepStage)) return;

    if (PreparationCountsFrames(prepStage)) {
        ++prepFrame;
        if (prepFrame == 0) {
            play.BeginWipe();
            prepStage = PrepStage::kWipe;
            // A page cannot end, so its quit waits for the question; for a game brought back the
            // question can be asked as soon as the board shows.
            if (KitProgramCanEnd() == 0 && resumed) KitCloseEndsProgram(0);
        } else if (prepFrame == 60) {
            // From here on the close button only raises a request, which play turns into a question
            // (unless the player has already quit during the wipe).
            prepStage = PrepStage::kDone;
            if (!quitting) KitCloseEndsProgram(0);
            // A game brought back goes on where it was left; its player has read the instructions.
            play.EndWipe(resumed);
            return;
        }
    }

    const KitColour orange = KitRGB(255, 160, 0);
    if (prepStage == PrepStage::kWipe) {
        const std::int32_t e = (prepFrame * prepFrame) / 2;
        KitTriangle(e - 96, 0, e, 0, e, 320, orange, 1);
        KitTriangle(e - 96, 640, e, 640, e, 320, orange, 1);
        KitBox(e, 0, 640, 640, orange, 1);
    } else {
        KitBox(0, 0, 640, 640, orange, 1);
        const int w = KitTextWidth(kPreparingText, bigFont);
        KitTextDraw(320 - w / 2, 288, kPreparingText, KitRGB(255, 255, 255), bigFont);
    }

    const std::int32_t cells = CellCount();
    const int wt = Trunc(triWidth);
    const int ht = Trunc(triHeight);
    switch (prepStage) {
    case PrepStage::kNewPieces:
        for (std::int32_t i = 0; i < cells; ++i) pieceImages[i] = KitSoftImageNew(wt, ht);
        prepStage = PrepStage::kCopyPieces;
        break;
    case PrepStage::kCopyPieces:
        for (std::int32_t i = 0; i < cells; ++i) {
            const std::int32_t r = i / triCols;
            const std::int32_t k = i % triCols;
            const std::int32_t kk = oddStart ? k - 1 : k;
            const int sx = cropLeft - Trunc(kk * triWidth * (-0.5));
            const int sy = Trunc(r * triHeight) + cropTop;
            KitSoftImageCopyRect(sx, sy, wt, ht, pictureSoft, 0, 0, pieceImages[i]);
        }
        KitSoftImageFree(pictureSoft);
        pictureSoft = -1;
        prepStage = PrepStage::kCutTriangles;
        break;
    case PrepStage::kCutTriangles:
        // Everything outside the cell's triangle becomes transparent, with hard edges.
        for (std::int32_t i = 0; i < cells; ++i) {
            if (triHeight <= 0.0) continue;
            const std::int32_t r = i / triCols;
            const std::int32_t k = i % triCols;
            const bool up = (r + k) % 2 == 0;
            const int soft = pieceImages[i];
            for (int y = 0; static_cast<double>(y) < triHeight; ++y) {
                const double q = y / triHeight;
                const double t = up ? 1.0 - q : 1.0 - (1.0 - q);
                const int inset = Trunc(t * (triWidth * 0.5));
                // Only the pixels outside the triangle are written: the two runs at either side.
                for (int x = 0; x < wt && x < inset; ++x) KitSoftImagePutPixel(soft, x, y, 0, 0, 0, 0);
                for (int x = std::max(wt - inset, inset); x < wt; ++x) {
                    KitSoftImagePutPixel(soft, x, y, 0, 0, 0, 0);
                }
            }
        }
        prepStage = PrepStage::kMakeImages;
        break;
    case PrepStage::kMakeImages:
        for (std::int32_t i = 0; i < cells; ++i) {
            const int soft = pieceImages[i];
            pieceImages[i] = KitImageFromSoftImage(soft);
            KitSoftImageFree(soft);
        }
        prepStage = PrepStage::kShuffle;
        [[fallthrough]];
    case PrepStage::kShuffle:
        ShuffleBoard();
        break;
    default:
        break;
    }
}
