// Preparation of the game: cutting the picture into triangle pieces, the orange preparing screen
// and the wipe that uncovers the board.
#include "game/piece_preparation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/texts.h"
#include "game/truncation.h"
#include "kit/kit.h"

// Turns a picture into triangle pieces and times the orange screen and the wipe that follow. Start
// loads the pixels; after it the scene calls CountFrame, DrawScreen and MakePieces in each frame.
// MakePieces advances prepStage by one stage per call, and CountFrame stays idle until
// PiecesShuffled has moved the stage on. One vector, pieceImages, holds the soft images first and
// the drawable images later, so its handles change kind on the way.
void PiecePreparation::Start(const char* picturePath, std::int32_t cells)
{
    pieceImages.assign(static_cast<std::size_t>(cells), -1);
    prepStage = PrepStage::kNewPieces;
    prepFrame = -60;
    pictureSoft = KitSoftImageFromFile(picturePath);
}

// From -60 the first counted frame gives -59 and the sixtieth gives 0, which begins the wipe;
// sixty more end it.
PiecePreparation::Turn PiecePreparation::CountFrame()
{
    if (!CountsFrames()) return Turn::kNone;
    ++prepFrame;
    if (prepFrame == 0) {
        prepStage = PrepStage::kWipe;
        return Turn::kWipeBegins;
    }
    if (prepFrame == 60) {
        prepStage = PrepStage::kDone;
        return Turn::kDone;
    }
    return Turn::kNone;
}

void PiecePreparation::DrawScreen(int bigFont) const
{
    const KitColour orange = KitRGB(255, 160, 0);
    if (prepStage == PrepStage::kWipe) {
        // The square makes the wipe speed up: e is 50 at frame 10 and 450 at frame 30. Orange
        // remains right of e, and the two triangles reach 96 pixels further left at the top and
        // bottom edges.
        const std::int32_t e = (prepFrame * prepFrame) / 2;
        KitTriangle(e - 96, 0, e, 0, e, 320, orange, 1);
        KitTriangle(e - 96, 640, e, 640, e, 320, orange, 1);
        KitBox(e, 0, KIT_FRAME_SIZE, KIT_FRAME_SIZE, orange, 1);
    } else {
        KitBox(0, 0, KIT_FRAME_SIZE, KIT_FRAME_SIZE, orange, 1);
        const int w = KitTextWidth(T(Text::kPreparing), bigFont);
        KitTextDraw(320 - w / 2, 288, T(Text::kPreparing), KitRGB(255, 255, 255), bigFont);
    }
}

bool PiecePreparation::MakePieces(const BoardModel& board, const PieceCut& cut)
{
    const std::int32_t cells = board.CellCount();
    const std::int32_t triCols = board.triCols;
    const double triWidth = cut.triWidth;
    const double triHeight = cut.triHeight;
    // Soft images need whole pixels, but positions below use the fractional sizes so that rounding
    // does not add up across the board.
    const int wt = Trunc(triWidth);
    const int ht = Trunc(triHeight);
    switch (prepStage) {
    case PrepStage::kNewPieces:
        for (std::int32_t i = 0; i < cells; ++i) pieceImages[i] = KitSoftImageNew(wt, ht);
        prepStage = PrepStage::kCopyPieces;
        return false;
    case PrepStage::kCopyPieces:
        for (std::int32_t i = 0; i < cells; ++i) {
            const std::int32_t r = i / triCols;
            const std::int32_t k = i % triCols;
            const std::int32_t kk = board.oddStart ? k - 1 : k;
            // Neighbouring triangles overlap by half a width. With triWidth 80, kk = 3 lies 120
            // pixels right of cropLeft, and kk = -1, the first cell of an oddStart board, 40
            // pixels left of it.
            const int sx = cut.cropLeft - Trunc(kk * triWidth * (-0.5));
            const int sy = Trunc(r * triHeight) + cut.cropTop;
            KitSoftImageCopyRect(sx, sy, wt, ht, pictureSoft, 0, 0, pieceImages[i]);
        }
        // Each piece now has its own copy of its pixels. The -1 keeps Release from freeing this
        // handle again.
        KitSoftImageFree(pictureSoft);
        pictureSoft = -1;
        prepStage = PrepStage::kCutTriangles;
        return false;
    case PrepStage::kCutTriangles:
        // Everything outside the cell's triangle becomes transparent, with hard edges.
        for (std::int32_t i = 0; i < cells; ++i) {
            if (triHeight <= 0.0) continue;
            const std::int32_t r = i / triCols;
            const std::int32_t k = i % triCols;
            // Triangles alternate along a row, and each row starts the other way from the one
            // above.
            const bool up = (r + k) % 2 == 0;
            const int soft = pieceImages[i];
            for (int y = 0; static_cast<double>(y) < triHeight; ++y) {
                const double q = y / triHeight;
                // The share of half the width to clear at each side: an upward triangle goes from
                // 1 at its tip to 0 at its base, a downward one the reverse. With an 80 by 70
                // triangle, row 35 gives t = 0.5 and inset 20, so columns 20 to 59 stay.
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
        return false;
    case PrepStage::kMakeImages:
        for (std::int32_t i = 0; i < cells; ++i) {
            const int soft = pieceImages[i];
            pieceImages[i] = KitImageFromSoftImage(soft);
            KitSoftImageFree(soft);
        }
        prepStage = PrepStage::kShuffle;
        return true;
    // Repeats true until PiecesShuffled is called, so the stage cannot pass the shuffle by itself.
    case PrepStage::kShuffle:
        return true;
    default:
        return false;
    }
}

// Every handle goes back to -1, so the destructor can run this again after an explicit call.
void PiecePreparation::Release()
{
    // Piece entries are soft images or images depending on how far preparation got.
    for (int& handle : pieceImages) {
        KitHandleFree(handle);
        handle = -1;
    }
    // Normally freed once the pieces are cut; still ours if the scene goes earlier.
    KitHandleFree(pictureSoft);
    pictureSoft = -1;
}
