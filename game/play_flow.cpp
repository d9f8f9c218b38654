// The play frame: the order of its steps and the phases it moves through, the instructions overlay,
// and the highlight and click that start a rotation.
#include <cstdint>
#include <limits>
#include <vector>

#include "game/game_main.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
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
    if (play.ShowsStatusBar()) {
        // The bar is drawn as it stood before its undo could start, with the count after it.
        const StatusBar::Look look = StatusBarLook();
        if (play.Is(PlayState::kPlaying) && !quitting) {
            // A click during a turn waits for it (DecideUndo); during an undo it finds nothing left.
            const bool undoTakes = play.BeforeClear() && lastCol >= 0 && lastRow >= 0 &&
                                   !(look.animating && look.undoRunning);
            StatusBar::OfferFocusActions(look.top, undoTakes);
        }
        const StatusBar::Report report = StatusBar::Hits(look);
        DecideUndo(look, report);
        DrawStatusBar(look, report);
        // Seen by the next frame's DrawBoard.
        showingSolution = !look.animating && report.pictureHeld ? 1 : 0;
    }
    if (play.ShowsClearAndResults() && DrawClearAndResults() && play.Is(PlayState::kResults) && !quitting) {
        play.Leave();
        Screens().ReturnChosen(Screen::kGame);
    }
    if (play.Is(PlayState::kInstructions)) {
        if (DrawInstructions()) {
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
            play.StartPlaying();
        }
    } else if (play.Is(PlayState::kPlaying) && !quitting) {
        HandleBoardMouse();
    }
    if (play.ShowResultsWhenDue()) {
        // From the results on the close button ends the program without asking.
        KitCloseEndsProgram(1);
    }
    play.Tick();
}

StatusBar::Look sGameMain::StatusBarLook() const
{
    StatusBar::Look look;
    // The bar slides up by its own height during the clear animation.
    look.top = play.Is(PlayState::kClearAnimation)
                   ? (play.ClearedAt() - play.FramesPlayed()) * StatusBar::kHeight / 120
                   : 0;
    look.animating = animFrame >= 0;
    look.animFrame = animFrame;
    look.undoRunning = rotIsUndo != 0;
    // Once solved, an undo would unsolve the board under the results' "クリア!".
    look.undoEnabled = play.BeforeClear() && !look.animating && lastCol >= 0 && lastRow >= 0;
    look.showingSolution = showingSolution != 0;
    look.quitting = quitting;
    return look;
}

void sGameMain::DecideUndo(const StatusBar::Look& look, const StatusBar::Report& report)
{
    if (look.animating && report.undoClicked && play.BeforeClear() && lastCol >= 0 && lastRow >= 0) {
        // Asked for during a rotation: the undo waits for it to end, instead of any turn waiting.
        waitingUndo = true;
        waitingRow = -1;
    }
    bool undoNow = look.undoEnabled && report.undoClicked;
    if (!look.animating) {
        // A waiting undo starts the frame its rotation ends, if there is still a move to take back.
        undoNow = undoNow || (waitingUndo && look.undoEnabled);
        waitingUndo = false;
    }
    if (undoNow && StartRotation(lastRow, lastCol, true, lastDir == 0 ? 1 : 0) == 1) {
        KitSoundPlay(undoSound, KIT_PLAY_ONCE, 1);
        animFrame = 0;
        waitingRow = -1;
    }
}

bool sGameMain::DrawInstructions()
{
    KitBlend(KIT_BLEND_ALPHA, 96);
    KitBox(0, 0, 640, 640, KitRGB(0, 0, 0), 1);
    KitBlend(KIT_BLEND_NONE, 0);
    KitBox(0, 104, 640, 480, KitRGB(255, 255, 255), 1);

    const char* heading = "操作説明";
    KitTextDraw(320 - KitTextWidth(heading, bigFont) / 2, 156, heading, KitRGB(0, 0, 0), bigFont);
    // A player on a touch screen reads taps and long presses instead of mouse clicks; that
    // picture is loaded the first time it is needed.
    const bool touch = KitTouchInput() == 1;
    if (touch && !howToTouchLoaded) {
        howToTouchImage = KitImageFromFile("res/img/howToPlayTouch.png");
        howToTouchLoaded = true;
    }
    KitImageDraw(0, 200, touch ? howToTouchImage : howToImage);

    const std::int32_t opacity = 255 - ((instructionsBlink % 60) + 1) * 255 / 60;
    KitBlend(KIT_BLEND_ALPHA, opacity);
    const char* prompt = touch ? "タップすると始まります。" : "クリックすると始まります。";
    KitTextDraw(320 - KitTextWidth(prompt, uiFont) / 2, 424, prompt, KitRGB(0, 0, 0), uiFont);
    KitBlend(KIT_BLEND_NONE, 0);
    instructionsBlink = instructionsBlink >= kBlinkWrap - 1 ? 0 : instructionsBlink + 1;
    return leftHeldFrames == 1 && !quitting;
}

void sGameMain::ListHexagonTargets() const
{
    std::vector<int> points;
    int first = 0;
    std::int64_t nearest = -1;
    for (std::int32_t r = 0; r < hexRows; ++r) {
        for (std::int32_t c = 0; c < hexCols; ++c) {
            if (!HexagonUsable(r, c)) continue;
            std::int32_t x = 0;
            std::int32_t y = 0;
            HexagonCentre(r, c, &x, &y);
            // The focus starts nearest the board's middle; ties go to the first in reading order.
            const std::int64_t dx = x - 320;
            const std::int64_t dy = y - 352;
            const std::int64_t distance = dx * dx + dy * dy;
            if (nearest < 0 || distance < nearest) {
                nearest = distance;
                first = static_cast<int>(points.size() / 2);
            }
            points.push_back(x);
            points.push_back(y);
        }
    }
    KitFocusTargets(kFocusBoard, points.data(), static_cast<int>(points.size() / 2), first);
}

void sGameMain::HandleBoardMouse()
{
    ListHexagonTargets();
    std::int32_t row = 0;
    std::int32_t col = 0;
    HexagonAtMouse(&row, &col);
    const bool usable = HexagonUsable(row, col);
    if (usable) {
        KitBlend(KIT_BLEND_ADD, 255 - (play.FramesPlayed() % 40) * 192 / 40);
        DrawHexagonOutline(row, col, KitRGB(255, 192, 0));
        KitBlend(KIT_BLEND_NONE, 0);
    }

    int dir = -1;
    if (usable && leftHeldFrames == 1) {
        dir = 0;
    } else if (usable && rightHeldFrames == 1) {
        dir = 1;
    }
    if (animFrame != -1) {
        // A turn asked for during a rotation waits for it to end; the latest one asked wins.
        if (dir >= 0) {
            waitingRow = row;
            waitingCol = col;
            waitingDir = dir;
            waitingUndo = false;
        }
        return;
    }
    if (dir < 0 && waitingRow >= 0) {
        // The rotation ended in this frame: the waiting turn starts as if asked for now.
        row = waitingRow;
        col = waitingCol;
        dir = waitingDir;
    }
    waitingRow = -1;
    if (dir < 0) return;
    KitSoundPlay(rotateSound, KIT_PLAY_ONCE, 1);
    if (StartRotation(row, col, false, dir) == 1) animFrame = 0;
}
