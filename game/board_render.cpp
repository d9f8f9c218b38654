// The board view's drawing: the dimmed picture, the pieces, their slides and the clear flash.
#include "game/board_view.h"
#include "kit/kit.h"

// Draws the board in layers: the picture first, then each covered cell's piece, moved along its
// path during a rotation and brightened during the clear animation. The results and the shown
// solution need the picture alone and return early. Brightness and blend are global to the kit, so
// each change is undone before the next drawing that must not have it.
void BoardView::DrawBoard(bool showingSolution) const
{
    // Puts the crop's corner on the board's corner, so that the pieces line up with the picture
    // beneath.
    const int pictureX = boardLeft - cropLeft;
    const int pictureY = boardTop - cropTop;
    if (play.ShowsResults()) {
        KitImageDraw(pictureX, pictureY, pictureImage);
        return;
    }
    if (showingSolution) {
        KitBrightness(224, 224, 224);
        KitImageDraw(pictureX, pictureY, pictureImage);
        KitBrightness(255, 255, 255);
        return;
    }

    const std::int32_t f = play.FramesSinceClear();
    // Rises from 128 through 191 at frame 60 to 255 at frame 120, the full brightness of the
    // results.
    const int underlay = play.Is(PlayState::kClearAnimation) ? 128 + (f * 127) / 120 : 128;
    KitBrightness(underlay, underlay, underlay);
    KitImageDraw(pictureX, pictureY, pictureImage);
    KitBrightness(255, 255, 255);

    const bool sliding = play.BeforeClear() && moves.Running();
    const std::int32_t cells = board.CellCount();
    for (std::int32_t i = 0; i < cells; ++i) {
        const std::int32_t r = i / board.triCols;
        const std::int32_t k = i % board.triCols;
        if (!board.IsCellCovered(r, k)) continue;

        std::int32_t x = 0;
        std::int32_t y = 0;
        CellPosition(i, &x, &y);
        if (sliding) {
            const std::int32_t s = board.SlotInRotation(r, k);
            if (s >= 0) {
                const std::int32_t d = BoardModel::DestinationSlot(s, moves.RotDir());
                // Slots count three per row, so quotient and remainder give the step in cells:
                // slot 2 to slot 4 is one row down and one column left.
                const std::int32_t j = i + (d / 3 - s / 3) * board.triCols + (d % 3 - s % 3);
                std::int32_t xt = 0;
                std::int32_t yt = 0;
                CellPosition(j, &xt, &yt);
                // Truncating division: a slide to the left or up lags by up to a pixel.
                x = x + ((xt - x) * moves.AnimFrame()) / moves.AnimLength();
                y = y + ((yt - y) * moves.AnimFrame()) / moves.AnimLength();
            }
        }

        const int image = prep.PieceImage(board.pieceAt[static_cast<std::size_t>(i)]);
        KitImageDraw(x + boardLeft, y + boardTop, image);

        if (play.Is(PlayState::kClearAnimation)) {
            // Each row's flash starts a stagger later than the row above and fades over 60 frames.
            const std::int32_t amount = ((120 / (board.triRows + 1)) * r - play.FramesPlayed() + play.ClearedAt()) * 255 / 60 + 255;
            // Above 255 the row's flash has not begun, below 0 it is over. With three rows, row 1
            // starts at 382 and enters the range after 30 frames.
            if (amount >= 0 && amount <= 255) {
                KitBlend(KIT_BLEND_ADD, amount);
                KitImageDraw(x + boardLeft, y + boardTop, image);
                KitBlend(KIT_BLEND_NONE, 0);
            }
        }
    }
}
