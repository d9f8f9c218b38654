// Drawing of the board: the dimmed picture, the pieces, their slides and the clear flash.
#include "game/game_main.h"
#include "kit/kit.h"

void sGameMain::DrawBoard() const
{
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
    const int underlay = play.Is(PlayState::kClearAnimation) ? 128 + (f * 127) / 120 : 128;
    KitBrightness(underlay, underlay, underlay);
    KitImageDraw(pictureX, pictureY, pictureImage);
    KitBrightness(255, 255, 255);

    const bool sliding = play.BeforeClear() && animFrame >= 0;
    const std::int32_t cells = CellCount();
    for (std::int32_t i = 0; i < cells; ++i) {
        const std::int32_t r = i / triCols;
        const std::int32_t k = i % triCols;
        if (!IsCellCovered(r, k)) continue;

        std::int32_t x = 0;
        std::int32_t y = 0;
        CellPosition(i, &x, &y);
        if (sliding) {
            const std::int32_t s = SlotInRotation(r, k);
            if (s >= 0) {
                const std::int32_t d = DestinationSlot(s, rotDir);
                const std::int32_t j = i + (d / 3 - s / 3) * triCols + (d % 3 - s % 3);
                std::int32_t xt = 0;
                std::int32_t yt = 0;
                CellPosition(j, &xt, &yt);
                // Truncating division: a slide to the left or up lags by up to a pixel.
                x = x + ((xt - x) * animFrame) / animLength;
                y = y + ((yt - y) * animFrame) / animLength;
            }
        }

        const int image = prep.PieceImage(pieceAt[static_cast<std::size_t>(i)]);
        KitImageDraw(x + boardLeft, y + boardTop, image);

        if (play.Is(PlayState::kClearAnimation)) {
            // Each row's flash starts a stagger later than the row above and fades over 60 frames.
            const std::int32_t amount = ((120 / (triRows + 1)) * r - play.FramesPlayed() + play.ClearedAt()) * 255 / 60 + 255;
            if (amount >= 0 && amount <= 255) {
                KitBlend(KIT_BLEND_ADD, amount);
                KitImageDraw(x + boardLeft, y + boardTop, image);
                KitBlend(KIT_BLEND_NONE, 0);
            }
        }
    }
}
