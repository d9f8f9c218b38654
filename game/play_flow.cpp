// The play frame: the order of its steps and the phases it moves through, the instructions overlay,
// and the highlight and click that start a rotation.
#include <cstdint>
#include <limits>
#include <optional>

#include "game/game_main.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "game/texts.h"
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
    view.PlaceBoard();  // from the phase found at the start of the frame
    StepRotation();     // may end a rotation and solve the board before anything is drawn
    view.DrawBoard(showingSolution != 0);
    if (play.ShowsStatusBar()) {
        // The bar is drawn as it stood before its undo could start, with the count after it.
        const StatusBar::Look look = StatusBarLook();
        if (play.Is(PlayState::kPlaying) && !quitting) {
            // A click during a turn waits for it (DecideUndo); during an undo it finds nothing left.
            const bool undoTakes = play.BeforeClear() && moves.HasLastMove() &&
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
    look.animating = moves.Running();
    look.animFrame = moves.AnimFrame();
    look.undoRunning = moves.RotIsUndo();
    // Once solved, an undo would unsolve the board under the results' "クリア!".
    look.undoEnabled = play.BeforeClear() && !look.animating && moves.HasLastMove();
    look.showingSolution = showingSolution != 0;
    look.quitting = quitting;
    return look;
}

void sGameMain::DecideUndo(const StatusBar::Look& look, const StatusBar::Report& report)
{
    if (look.animating && report.undoClicked && play.BeforeClear() && moves.HasLastMove()) {
        // Asked for during a rotation: the undo waits for it to end, instead of any turn waiting.
        moves.WaitForUndo();
    }
    bool undoNow = look.undoEnabled && report.undoClicked;
    if (!look.animating) {
        // A waiting undo starts the frame its rotation ends, if there is still a move to take back.
        const bool waited = moves.TakeWaitingUndo();
        undoNow = undoNow || (waited && look.undoEnabled);
    }
    const MoveState::Turn undo = moves.Undo();
    if (undoNow && StartRotation(undo.row, undo.col, true, undo.dir) == 1) {
        KitSoundPlay(undoSound, KIT_PLAY_ONCE, 1);
        moves.Animate();
        moves.ForgetWaiting();
    }
}

bool sGameMain::DrawInstructions()
{
    KitBlend(KIT_BLEND_ALPHA, 96);
    KitBox(0, 0, KIT_FRAME_SIZE, KIT_FRAME_SIZE, KitRGB(0, 0, 0), 1);
    KitBlend(KIT_BLEND_NONE, 0);
    KitBox(0, 104, KIT_FRAME_SIZE, 480, KitRGB(255, 255, 255), 1);

    const char* heading = T(Text::kInstructionsHeading);
    KitTextDraw(320 - KitTextWidth(heading, bigFont) / 2, 156, heading, KitRGB(0, 0, 0), bigFont);
    // A player on a touch screen reads taps and long presses instead of mouse clicks; that
    // picture is loaded the first time it is needed.
    const bool touch = KitTouchInput() == 1;
    if (touch && !howToTouchLoaded) {
        howToTouchImage = KitImageFromFile(PictureInLanguage("howToPlayTouch.png").c_str());
        howToTouchLoaded = true;
    }
    KitImageDraw(0, 200, touch ? howToTouchImage : howToImage);

    const std::int32_t opacity = 255 - ((instructionsBlink % 60) + 1) * 255 / 60;
    KitBlend(KIT_BLEND_ALPHA, opacity);
    const char* prompt = T(touch ? Text::kTapToStart : Text::kClickToStart);
    KitTextDraw(320 - KitTextWidth(prompt, uiFont) / 2, 424, prompt, KitRGB(0, 0, 0), uiFont);
    KitBlend(KIT_BLEND_NONE, 0);
    instructionsBlink = instructionsBlink >= kBlinkWrap - 1 ? 0 : instructionsBlink + 1;
    return leftHeldFrames == 1 && !quitting;
}

void sGameMain::HandleBoardMouse()
{
    view.ListHexagonTargets();
    std::int32_t row = 0;
    std::int32_t col = 0;
    view.HexagonAtMouse(&row, &col);
    const bool usable = HexagonUsable(row, col);
    if (usable) {
        KitBlend(KIT_BLEND_ADD, 255 - (play.FramesPlayed() % 40) * 192 / 40);
        view.DrawHexagonOutline(row, col, KitRGB(255, 192, 0));
        KitBlend(KIT_BLEND_NONE, 0);
    }

    int dir = -1;
    if (usable && leftHeldFrames == 1) {
        dir = 0;
    } else if (usable && rightHeldFrames == 1) {
        dir = 1;
    }
    if (moves.Running()) {
        // A turn asked for during a rotation waits for it to end; the latest one asked wins.
        if (dir >= 0) moves.WaitForTurn({row, col, dir});
        return;
    }
    const std::optional<MoveState::Turn> waiting = moves.TakeWaitingTurn();
    if (dir < 0 && waiting) {
        // The rotation ended in this frame: the waiting turn starts as if asked for now.
        row = waiting->row;
        col = waiting->col;
        dir = waiting->dir;
    }
    if (dir < 0) return;
    KitSoundPlay(rotateSound, KIT_PLAY_ONCE, 1);
    if (StartRotation(row, col, false, dir) == 1) moves.Animate();
}
