// Kit internals of the keyboard and pad focus: the keys and buttons that move it and act on it.
#pragma once

namespace kit {

// A key for the focus (arrows, Tab, Enter, Space, or one bound to an action); false when it is
// none of them. `repeat`: the desktop's auto-repeat, taken only by the moves.
bool FocusKey(const char* name, bool shift, bool repeat);
void FocusKeyUp(const char* name);
// A press of a key or button bound to the action (KitAction).
void FocusAction(int action);
// Escape or the pad's B: true when the screen on show takes it as "back" (it then waits for the
// screen's KitFocusBack).
bool FocusBack();
// Whether Tab would go past the last thing the screen lists (or it lists none); a page's own
// buttons come next there.
bool FocusTabLeaves();
// The pointer moved: a real mouse takes over from the focus.
void FocusPointerMoved();
// The kit's pointer for the game: the focus, a point a key acts on, or the real pointer.
void FocusPointer(int* x, int* y);
// Once per frame, before the backend's events: the frame's list of targets starts afresh and a
// held pad direction repeats.
void FocusFrameStarted();
// The pad's direction held (-1, 0, 1 on each axis; one of them 0), as the D-pad or the stick.
void FocusPadDirection(int source, int dx, int dy);
// A pad's shoulder button: the page before (-1) or after (1), on a screen of pages.
void FocusPageTurn(int direction);
// A pad button bound to KIT_ACTION_REST_POINT held.
void FocusPadRest(bool down);
// The page's own button for KIT_ACTION_REST_POINT held; and whether the page's button for an
// action does anything now (KitFocusActionUsable).
void FocusPageRest(bool down);
bool FocusActionUsable(int action);
// The box of KitPictureChooserBox the screen on show named (false: none), as x1, y1, x2, y2, and
// whether the focus shows inside it (Enter or Space there clicks it).
bool FocusChooserBox(int box[4], bool* focused);
void ResetFocus();
void ResetPad();

}  // namespace kit
