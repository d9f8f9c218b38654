// The play frame: the order of its steps and the phases it moves through, the instructions overlay,
// and the highlight and click that start a rotation.
#include <cstdint>
#include <limits>

#include "app/globals.h"
#include "game/game_main.h"
#include "kit/kit.h"

// Carries the prompt's blink phase from one game to the next.
std::int32_t instructionsBlink = 0;

namespace {

// The blink and the clocks only use their counters modulo 60; wrapping at a
// multiple of 60 keeps the phase and never overflows.
constexpr std::int32_t kBlinkWrap = std::numeric_limits<std::int32_t>::max() / 60 * 60;

}  // namespace

void sGameMain::PlayFrame()
{
    // Each step sees the state the previous one left, within the same frame.
    PlaceBoard();    // from the phase found at the start of the frame
    StepRotation();  // may end a rotation and solve the board before anything is drawn
    DrawBoard();
    if (playState < PlayState::kResults) DrawStatusBar();
    if (playState >= PlayState::kClearAnimation) DrawClearAndResults();
    if (playState == PlayState::kInstructions) {
        DrawInstructions();
    } else if (playState == PlayState::kPlaying) {
        HandleBoardMouse();
    }
    if (playState == PlayState::kClearAnimation && playFrame - clearFrame == 120) {
        playState = PlayState::kResults;
        // From the results on the close button ends the program without asking.
        KitCloseEndsProgram(1);
    }
    // Saturates rather than overflowing if the results are left open for a year.
    if (playState >= PlayState::kPlaying && playFrame < std::numeric_limits<std::int32_t>::max()) ++playFrame;
}

void sGameMain::DrawInstructions()
{
    KitBlend(KIT_BLEND_ALPHA, 96);
    KitBox(0, 0, 640, 640, KitRGB(0, 0, 0), 1);
    KitBlend(KIT_BLEND_NONE, 0);
    KitBox(0, 104, 640, 480, KitRGB(255, 255, 255), 1);

    const char* heading = "操作説明";
    KitTextDraw(320 - KitTextWidth(heading, 32, bigFont) / 2, 156, heading, KitRGB(0, 0, 0), bigFont);
    KitImageDraw(0, 200, howToImage, 1);

    const std::int32_t opacity = 255 - ((instructionsBlink % 60) + 1) * 255 / 60;
    KitBlend(KIT_BLEND_ALPHA, opacity);
    const char* prompt = "クリックすると始まります。";
    KitTextDraw(320 - KitTextWidth(prompt, 32, uiFont) / 2, 424, prompt, KitRGB(0, 0, 0), uiFont);
    KitBlend(KIT_BLEND_NONE, 0);
    instructionsBlink = instructionsBlink >= kBlinkWrap - 1 ? 0 : instructionsBlink + 1;

    if (leftHeldFrames == 1) {
        KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
        playState = PlayState::kPlaying;
    }
}

void sGameMain::HandleBoardMouse()
{
    std::int32_t row = 0;
    std::int32_t col = 0;
    HexagonAtMouse(&row, &col);
    if (!HexagonUsable(row, col)) return;

    KitBlend(KIT_BLEND_ADD, 255 - (playFrame % 40) * 192 / 40);
    DrawHexagonOutline(row, col, KitRGB(255, 192, 0));
    KitBlend(KIT_BLEND_NONE, 0);

    // The highlight shows during a rotation, but clicks wait for it to end.
    if (animFrame != -1) return;
    int dir = 0;
    if (leftHeldFrames == 1) {
        dir = 0;
    } else if (rightHeldFrames == 1) {
        dir = 1;
    } else {
        return;
    }
    KitSoundPlay(rotateSound, KIT_PLAY_ONCE, 1);
    if (StartRotation(row, col, false, dir) == 1) animFrame = 0;
}
