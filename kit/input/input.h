// The one path the player's input takes into the kit: backends feed what they see, the kit reads it once a frame.
#pragma once

#include <string>

namespace kit {

// ---- fed by backends (window, headless runner, browser) ------------------------
// Mouse buttons by bit, as KitMouseButtons reports them: 1 left, 2 right, 4 middle.
void FeedButtonDown(int button);
void FeedButtonUp(int button);
// For sources that only know which buttons are held now: a press or a release for each
// button that changed since the last call.
void FeedButtonState(int buttons);
// The pointer in frame pixels (0 ... 639 inside the frame; outside it, not clamped).
void FeedMotion(int x, int y);
// A key press, named as SDL names keys ("Escape", "F11", "Return", "Tab", "Left", "M");
// `alt` / `shift` when an Alt / Shift key is held; `repeat` for the desktop's auto-repeat of a
// held key (only the focus moves take those).
void FeedKey(const char* name, bool alt, bool shift = false, bool repeat = false);
// A key release: what is shown while a key is held (P: the finished picture) ends.
void FeedKeyUp(const char* name);

// Game controller buttons, named as SDL's game controller names them.
enum class PadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
// A button's name ("a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright") to the button; false if unknown.
bool PadButtonFromName(const char* name, PadButton* button);
void FeedPadButton(PadButton button, bool down);
// The left stick, each axis -32768 ... 32767 as SDL reports it.
void FeedPadStick(int x, int y);
// What the last press or pointer move came from: a finger (true), or a mouse (false). Keys and
// pad buttons count as not a finger by themselves.
void FeedTouchUsed(bool touch);
// The window's close button.
void FeedClose();
// The window was destroyed, or the session is ending: the program ends.
void FeedGone();
// A file the player gave as a picture: chosen in the platform's picture chooser, or dropped on the
// window or page. Any thread may feed it; the game takes it at its next frame (KitTakePictureFile).
void FeedPictureFile(std::string path);
// A close press or the window's end is waiting: blocking waits in a backend end at once.
bool CloseUnderWay();

// ---- read by the kit ------------------------------------------------------------
// Holds the buttons between readings so that no click is lost:
//  - a button that went down since the last reading reads as down, even if already up;
//  - a press and a release both between two readings (a tap) read as down twice, then up;
//  - a press that spans readings reads exactly as the button is.
class ButtonLatch {
public:
    void Press(int buttons);
    void Release(int buttons);
    // The once-a-frame reading.
    int Read();
    int Held() const { return held_; }
    void Reset() { *this = ButtonLatch(); }

private:
    int held_ = 0;         // down right now
    int pressed_ = 0;      // went down since the last reading
    int tapTail_ = 0;      // tapped before the last reading: one more reading as down
};

// Back to no buttons, no keys, no close, pointer at (0, 0); at start-up and shutdown.
void ResetInput();
// The frame loop's reading of the buttons (see ButtonLatch).
int ReadButtons();
// Buttons held right now, without taking a reading.
int HeldButtons();
void PointerPosition(int* x, int* y);
// Where the left button last went down and last came up: a reading may come after the
// pointer has moved on from a press or release it shows.
void LeftPressPosition(int* x, int* y);
void LeftReleasePosition(int* x, int* y);
// Close presses since the last call.
int TakeClosePresses();
bool WindowGoneFed();
bool TouchLastUsed();
// The oldest picture file fed and not yet taken; false when none waits.
bool TakePictureFile(std::string* path);
// Whether `path` still waits to be taken.
bool PictureFileWaiting(const std::string& path);

}  // namespace kit
