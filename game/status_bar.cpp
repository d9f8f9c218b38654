// The status bar: undo, finished picture, move counter and clock; it slides away in the clear animation.
#include <cstdint>

#include "game/game_main.h"
#include "game/shared_state.h"
#include "kit/kit.h"

void sGameMain::DrawStatusBar()
{
    // The bar slides up by its own height during the clear animation.
    const std::int32_t y0 = playState == PlayState::kClearAnimation ? (clearFrame - playFrame) * 64 / 120 : 0;
    const bool animating = animFrame >= 0;
    KitBox(0, y0, 640, y0 + 64, KitRGB(224, 244, 244), 1);

    if (playState == PlayState::kPlaying && !quitting) {
        // The keys for the two buttons click or rest on them as the mouse would.
        KitFocusAction(KIT_ACTION_CLICK_POINT, 568, y0 + 32);
        KitFocusAction(KIT_ACTION_REST_POINT, 440, y0 + 32);
    }
    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);
    if (quitting) mx = my = -1;  // fading out to the title: nothing reacts

    // Undo button.
    // Once solved, an undo would unsolve the board under the results' "クリア!".
    const bool undoEnabled = playState < PlayState::kClearAnimation && !animating && lastCol >= 0 && lastRow >= 0;
    const bool undoHovered = undoEnabled && mx >= 512 && mx <= 623 && my >= y0 + 16 && my <= y0 + 47;
    KitBox(512, y0 + 16, 624, y0 + 48, KitRGB(255, 255, 255), 1);
    if (!undoEnabled) KitBlend(KIT_BLEND_ALPHA, 96);
    KitBox(512, y0 + 16, 624, y0 + 48, KitRGB(0, 224, 0), 1);
    KitBlend(KIT_BLEND_NONE, 0);

    if ((animating && rotIsUndo) || undoHovered) {
        // Steady while hovered; blinking four frames on, four off while the undo runs.
        const int amount = animFrame == -1 ? 192 : 255 - ((animFrame / 4) % 2) * 255;
        KitBlend(KIT_BLEND_ADD, amount);
        DrawHexagonOutline(lastRow, lastCol, KitRGB(0, 255, 0));
        KitBlend(KIT_BLEND_NONE, 0);
    }
    const bool onUndo = mx >= 512 && mx <= 623 && my >= y0 + 16 && my <= y0 + 47;
    if (animating && onUndo && leftHeldFrames == 1 && playState < PlayState::kClearAnimation && lastCol >= 0 &&
        lastRow >= 0) {
        // Asked for during a rotation: the undo waits for it to end, instead of any turn waiting.
        waitingUndo = true;
        waitingRow = -1;
    }
    bool undoNow = false;
    if (undoHovered) {
        KitBlend(KIT_BLEND_ALPHA, 64);
        KitBox(512, y0 + 16, 624, y0 + 48, KitRGB(0, 0, 0), 1);
        KitBlend(KIT_BLEND_NONE, 0);
        undoNow = leftHeldFrames == 1;
    }
    if (!animating) {
        // A waiting undo starts the frame its rotation ends, if there is still a move to take back.
        undoNow = undoNow || (waitingUndo && undoEnabled);
        waitingUndo = false;
    }
    if (undoNow && StartRotation(lastRow, lastCol, true, lastDir == 0 ? 1 : 0) == 1) {
        KitSoundPlay(undoSound, KIT_PLAY_ONCE, 1);
        animFrame = 0;
        waitingRow = -1;
    }
    const char* undoLabel = "一つ戻す";
    KitTextDraw(568 - KitTextWidth(undoLabel, uiFont) / 2, y0 + 24, undoLabel, KitRGB(255, 255, 255), uiFont);

    // Show-finished-picture button: works by resting the mouse on it, not by clicking.
    if (animating) KitBlend(KIT_BLEND_ALPHA, 96);
    KitBox(384, y0 + 16, 496, y0 + 48, KitRGB(0, 192, 255), 1);
    const char* pictureLabel = "完成形を見る";
    if (showingSolution) {
        KitBlend(KIT_BLEND_ALPHA, 64);
        KitBox(384, y0 + 16, 496, y0 + 48, KitRGB(0, 0, 0), 1);
        KitBlend(KIT_BLEND_NONE, 0);
        pictureLabel = "表示中…";
    }
    KitTextDraw(440 - KitTextWidth(pictureLabel, uiFont) / 2, y0 + 24, pictureLabel, KitRGB(255, 255, 255),
                uiFont);
    KitBlend(KIT_BLEND_NONE, 0);
    showingSolution = !animating && mx >= 384 && mx <= 495 && my >= y0 + 16 && my <= y0 + 47 ? 1 : 0;

    const KitColour ink = KitRGB(0, 64, 64);
    KitFormatTextDraw(16, y0 + 16, ink, uiFont, "現在 %3d 手", moveCount);
    const std::int32_t seconds = playFrame / 60;
    const std::int32_t minutes = seconds / 60;
    const std::int32_t sec = seconds - 60 * minutes;
    if (minutes >= 1) {
        KitFormatTextDraw(16, y0 + 36, ink, uiFont, "%d 分 %02d 秒経過", minutes, sec);
    } else {
        KitFormatTextDraw(16, y0 + 36, ink, uiFont, "%2d 秒経過", sec);
    }
}
