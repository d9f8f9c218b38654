// The status bar: undo, finished picture, move counter and clock; it slides away in the clear animation.
#include "game/status_bar.h"

#include <cstdint>

#include "game/game_main.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

namespace {

// A box of the bar on screen.
void FillButton(const BarButton& button, std::int32_t top, KitColour colour)
{
    // Only the vertical edges move with the bar: left and right are frame coordinates already, so
    // a button keeps its x while the bar slides.
    KitBox(button.left, top + button.top, button.right, top + button.bottom, colour, 1);
}

// Labels stand 8 pixels below a button's top edge, centred on it.
void Label(const BarButton& button, std::int32_t top, const char* text)
{
    KitTextDraw(button.CentreX() - KitTextWidth(text, uiFont) / 2, top + button.top + 8, text,
                KitRGB(255, 255, 255), uiFont);
}

}  // namespace

// The points are the button centres, so at top 0 they are (568, 32) for undo and (440, 32) for the
// picture. Both follow the sliding bar, and each lies inside the box that Hits tests.
void StatusBar::OfferFocusActions(std::int32_t top, bool undoTakes)
{
    KitFocusAction(KIT_ACTION_CLICK_POINT, kUndoButton.CentreX(), kUndoButton.CentreY(top));
    KitFocusActionUsable(KIT_ACTION_CLICK_POINT, undoTakes ? 1 : 0);
    KitFocusAction(KIT_ACTION_REST_POINT, kPictureButton.CentreX(), kPictureButton.CentreY(top));
}

StatusBar::Report StatusBar::Hits(const Look& look)
{
    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);
    // x = -1 is left of both boxes, so every field of the report stays false wherever the bar is.
    if (look.quitting) mx = my = -1;
    Report report;
    report.onUndo = kUndoButton.Contains(mx, my, look.top);
    // True only on the first frame of a press, so holding the button reports one click.
    // undoEnabled is not looked at here; the caller must decide whether the click counts.
    report.undoClicked = report.onUndo && leftHeldFrames == 1;
    report.pictureHeld = kPictureButton.Contains(mx, my, look.top);
    return report;
}

void StatusBar::Draw(const Look& look, const Report& report, std::int32_t moveCount, std::int32_t playFrame,
                     const std::function<void(KitColour)>& drawUndoOutline)
{
    const std::int32_t y0 = look.top;
    KitBox(0, y0, KIT_FRAME_SIZE, y0 + kHeight, KitRGB(224, 244, 244), 1);

    // Undo button.
    const bool undoHovered = look.undoEnabled && report.onUndo;
    // White goes under the green so that the faded button of a disabled undo mixes with white and
    // not with the bar's tint.
    FillButton(kUndoButton, y0, KitRGB(255, 255, 255));
    if (!look.undoEnabled) KitBlend(KIT_BLEND_ALPHA, 96);
    FillButton(kUndoButton, y0, KitRGB(0, 224, 0));
    KitBlend(KIT_BLEND_NONE, 0);
    if ((look.animating && look.undoRunning) || undoHovered) {
        // Steady while hovered; blinking four frames on, four off while the undo runs.
        const int amount = look.animFrame == -1 ? 192 : 255 - ((look.animFrame / 4) % 2) * 255;
        // animFrame 0 to 3 gives 255, 4 to 7 gives 0, 8 to 11 gives 255 again; -1, when no
        // rotation runs, gives 192.
        KitBlend(KIT_BLEND_ADD, amount);
        drawUndoOutline(KitRGB(0, 255, 0));
        KitBlend(KIT_BLEND_NONE, 0);
    }
    // The shade is laid before the label, so the text over it stays full white.
    if (undoHovered) {
        KitBlend(KIT_BLEND_ALPHA, 64);
        FillButton(kUndoButton, y0, KitRGB(0, 0, 0));
        KitBlend(KIT_BLEND_NONE, 0);
    }
    Label(kUndoButton, y0, T(Text::kUndo));

    // Show-finished-picture button: works by resting the mouse on it, not by clicking.
    if (look.animating) KitBlend(KIT_BLEND_ALPHA, 96);
    FillButton(kPictureButton, y0, KitRGB(0, 192, 255));
    const char* pictureLabel = T(Text::kShowPicture);
    // Ending this blend also ends the fading set for a running rotation, so the label is then
    // drawn opaque. Otherwise the fading covers both button and label.
    if (look.showingSolution) {
        KitBlend(KIT_BLEND_ALPHA, 64);
        FillButton(kPictureButton, y0, KitRGB(0, 0, 0));
        KitBlend(KIT_BLEND_NONE, 0);
        pictureLabel = T(Text::kShowingPicture);
    }
    Label(kPictureButton, y0, pictureLabel);
    // Without this reset the fading of a running rotation would carry over to the counter and the
    // clock.
    KitBlend(KIT_BLEND_NONE, 0);

    const KitColour ink = KitRGB(0, 64, 64);
    KitFormatTextDraw(16, y0 + 16, ink, uiFont, T(Text::kMovesNow), moveCount);
    // Play time is counted at 60 frames a second: frame 4530 gives 75 seconds, shown as 1 minute
    // and 15 seconds. Part seconds are dropped.
    const std::int32_t seconds = playFrame / 60;
    const std::int32_t minutes = seconds / 60;
    const std::int32_t sec = seconds - 60 * minutes;
    if (minutes >= 1) {
        KitFormatTextDraw(16, y0 + 36, ink, uiFont, T(Text::kElapsedMinutes), minutes, sec);
    } else {
        KitFormatTextDraw(16, y0 + 36, ink, uiFont, T(Text::kElapsedSeconds), sec);
    }
}

// Draw calls the lambda before it returns, so capturing this is enough. It runs while additive
// blending is set, and outlines the hexagon of the last move.
void sGameMain::DrawStatusBar(const StatusBar::Look& look, const StatusBar::Report& report) const
{
    StatusBar::Draw(look, report, moves.MoveCount(), play.FramesPlayed(), [this](KitColour colour) {
        view.DrawHexagonOutline(moves.LastRow(), moves.LastCol(), colour);
    });
}
