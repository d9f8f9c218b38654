// The status bar (undo, finished picture, move counter, clock) and the banner and results after a solve.
#include <cstdint>

#include "app/globals.h"
#include "game/game_main.h"
#include "kit/kit.h"
#include "scenes/dissolver.h"

void sGameMain::DrawStatusBar()
{
    // The bar slides up by its own height during the clear animation.
    const std::int32_t y0 = playState == PlayState::kClearAnimation ? (clearFrame - playFrame) * 64 / 120 : 0;
    const bool animating = animFrame >= 0;
    KitBox(0, y0, 640, y0 + 64, KitRGB(224, 244, 244), 1);

    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);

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
    if (undoHovered) {
        KitBlend(KIT_BLEND_ALPHA, 64);
        KitBox(512, y0 + 16, 624, y0 + 48, KitRGB(0, 0, 0), 1);
        KitBlend(KIT_BLEND_NONE, 0);
        if (leftHeldFrames == 1 && StartRotation(lastRow, lastCol, true, lastDir == 0 ? 1 : 0) == 1) {
            KitSoundPlay(undoSound, KIT_PLAY_ONCE, 1);
            animFrame = 0;
        }
    }
    const char* undoLabel = "一つ戻す";
    KitTextDraw(568 - KitTextWidth(undoLabel, 16, uiFont) / 2, y0 + 24, undoLabel, KitRGB(255, 255, 255), uiFont);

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
    KitTextDraw(440 - KitTextWidth(pictureLabel, 16, uiFont) / 2, y0 + 24, pictureLabel, KitRGB(255, 255, 255),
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

void sGameMain::DrawClearAndResults()
{
    const std::int32_t d = playFrame - clearFrame;
    if (d == 0) KitSoundPlay(clearSound, KIT_PLAY_ONCE, 1);

    if (d < 120) {
        int opacity = 255;
        if (d < 20) {
            opacity = d * 255 / 20;
        } else if (d >= 100) {
            opacity = (100 - d) * 255 / 20 + 255;
        }
        KitBlend(KIT_BLEND_ALPHA, opacity);
        KitImageDraw(158, 256, clearedImage, 1);
        KitBlend(KIT_BLEND_NONE, 0);
        return;
    }

    const KitColour black = KitRGB(0, 0, 0);
    const char* movesLabel = "所要手数";
    KitTextDraw(96 - KitTextWidth(movesLabel, 32, uiFont) / 2, 548, movesLabel, black, uiFont);
    // Measured in the small font and not halved: that centres the big digits near x = 96.
    KitFormatTextDraw(96 - KitFormatTextWidth(uiFont, "%d", moveCount), 572, black, bigFont, "%d", moveCount);

    const std::int32_t minutes = clearFrame / 3600;
    const std::int32_t seconds = (clearFrame % 3600) / 60;
    const std::int32_t hundredths = (clearFrame % 60) * 100 / 60;
    const char* timeLabel = "所要時間";
    KitTextDraw(256 - KitTextWidth(timeLabel, 32, uiFont) / 2, 548, timeLabel, black, uiFont);
    KitFormatTextDraw(256 - KitFormatTextWidth(uiFont, "%d:%02d.%02d", minutes, seconds, hundredths), 572, black,
                      bigFont, "%d:%02d.%02d", minutes, seconds, hundredths);

    static const char* const kDifficultyNames[] = {"Easy", "Normal", "Hard", "Extra"};
    const char* name = difficulty >= 0 && difficulty <= 3 ? kDifficultyNames[difficulty] : "";
    KitFormatTextDraw(352, 528, KitRGB(255, 160, 0), uiFont, "%s クリア!", name);
    KitTextDraw(352, 552, "クリックするとタイトルに戻ります。", KitRGB(48, 48, 48), uiFont);

    if (playState == PlayState::kResults && leftHeldFrames == 1) {
        playState = PlayState::kLeaving;
        AddScene(new sDissolver(), 999);
    }
}
