// Preparation of the game: cutting the picture into triangle pieces, the shuffle, the orange
// preparing screen and the wipe that uncovers the board.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/game_main.h"
#include "game/truncation.h"
#include "kit/kit.h"

namespace {

const char* const kPreparingText = "準備しています…";

}  // namespace

void sGameMain::ShuffleBoard()
{
    Shuffle(KitRandom);
    prepStage = 2000;
}

void sGameMain::PrepareStep()
{
    if (prepStage < 0 || prepStage >= 9999) return;

    if (prepStage >= 2000) {
        ++prepFrame;
        if (prepFrame == 0) {
            playState = 0;
            prepStage = 2100;
        } else if (prepFrame == 60) {
            // From here on the close button only raises a request, which play turns into a question.
            prepStage = 9999;
            KitCloseEndsProgram(0);
            playState = 100;
            return;
        }
    }

    const KitColour orange = KitRGB(255, 160, 0);
    if (prepStage == 2100) {
        const std::int32_t e = (prepFrame * prepFrame) / 2;
        KitTriangle(e - 96, 0, e, 0, e, 320, orange, 1);
        KitTriangle(e - 96, 640, e, 640, e, 320, orange, 1);
        KitBox(e, 0, 640, 640, orange, 1);
    } else {
        KitBox(0, 0, 640, 640, orange, 1);
        const int w = KitTextWidth(kPreparingText, 32, bigFont);
        KitTextDraw(320 - w / 2, 288, kPreparingText, KitRGB(255, 255, 255), bigFont);
    }

    const std::int32_t cells = CellCount();
    const int wt = Trunc(triWidth);
    const int ht = Trunc(triHeight);
    switch (prepStage) {
    case 0:
        for (std::int32_t i = 0; i < cells; ++i) pieceImages[i] = KitSoftImageNew(wt, ht);
        prepStage = 100;
        break;
    case 100:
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
        prepStage = 200;
        break;
    case 200:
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
        prepStage = 300;
        break;
    case 300:
        for (std::int32_t i = 0; i < cells; ++i) {
            const int soft = pieceImages[i];
            pieceImages[i] = KitImageFromSoftImage(soft);
            KitSoftImageFree(soft);
        }
        prepStage = 400;
        [[fallthrough]];
    case 400:
        ShuffleBoard();
        break;
    default:
        break;
    }
}
