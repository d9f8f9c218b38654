// The kit: window, drawing, images, text, sound and input, as the game calls them.
//
// Every operation returns 0 on success and -1 on failure unless said otherwise.
// Handles are signed 32-bit numbers; -1 means none. An operation given -1 or a
// freed handle does nothing and returns -1. Handle numbers are never reused.
#pragma once

#include <cstdint>

using KitColour = std::uint32_t;  // 0x00RRGGBB

enum KitBlendMode : int {
    KIT_BLEND_NONE = 0,
    KIT_BLEND_ALPHA = 1,
    KIT_BLEND_ADD = 2,
};

enum KitPlayMode : int {
    KIT_PLAY_ONCE = 1,
    KIT_PLAY_LOOP = 3,
};

constexpr int KIT_FRAME_SIZE = 640;

// ---- system, window and frame -------------------------------------------
// Before start-up: the drawing area and the frames a second the backends pace to (60 until
// asked). The kit draws into one KIT_FRAME_SIZE square of 32-bit colour, so any other area is
// refused; -1 also after start-up.
int KitScreenMode(int width, int height, int hz);
int KitWindowCaption(const char* text);  // UTF-8
// Before start-up: 1 starts in a window (until asked), 0 full screen where the platform has one
// (the player's F11 and Alt+Enter switch later); -1 after start-up.
int KitChangeWindowMode(int windowed);
int KitClearColour(int r, int g, int b);
int KitStartup();
// Why KitStartup failed, in the platform's own words, for the message the program shows.
const char* KitStartFailureText();
// The language the player reads: "ja" (until set) or "en". The platform's own words follow it: the
// start failure above, and in a page the page's buttons and notices.
void KitPlayerLanguage(const char* tag);
int KitPumpEvents();
int KitClearFrame();
int KitPresent();
int KitShutdown();

// ---- input ------------------------------------------------------------------
int KitMouseButtons();  // bit 0 left, bit 1 right, bit 2 middle
int KitMousePosition(int* x, int* y);
int KitCloseEndsProgram(int flag);
int KitCloseRequested(int clear);
// 1 when the player's last input was a finger on the screen, so screens can say "tap" where
// they say "click"; 0 at start and after the mouse, a key or a pad.
int KitTouchInput();
// 0 where the program has nowhere to end to (a page in the browser): a close press that would
// end it does nothing, and the game's quit goes back to the title instead.
int KitProgramCanEnd();

// ---- keyboard and pad: the focus and actions ------------------------------------
// The kit turns keys and pad buttons into actions on the mouse's terms. Its own: the arrows,
// Tab / Shift+Tab, the pad's D-pad and left stick move the focus; Enter, Space and the pad's A
// activate; Shift+Enter is the alternate action; Escape, the pad's Start and B go back where a
// screen takes it (KitFocusBack), else Escape and Start are the close button. Any other key or pad
// button (B where no screen takes it back) acts only as the program binds it.
enum KitAction : int {
    KIT_ACTION_ACTIVATE = 0,     // a left click where the focus is
    KIT_ACTION_ALTERNATE = 1,    // a right click there
    KIT_ACTION_CLICK_POINT = 2,  // a left click on the point the screen names (KitFocusAction)
    KIT_ACTION_REST_POINT = 3,   // the pointer rests on the point the screen names while held
};
// Binds a key, named as the kit's key lines name keys ("Z", "Backspace"), or a game controller
// button ("b", "x", "y") to an action, until KitShutdown. A key or button of the kit's own, or an unknown one, is refused.
int KitBindKey(const char* key, int action);
int KitBindPadButton(const char* button, int action);
// While keys or a pad play, the mouse position reads as the focused thing. A screen lists its
// clickable things in each frame it takes clicks, before it reads the mouse: `count` points as
// x, y pairs in reading order, `first` the one the focus starts on. `screen` names the screen; a
// screen the last frame did not list starts with no focus.
int KitFocusTargets(int screen, const int* points, int count, int first);
// Where KIT_ACTION_CLICK_POINT or KIT_ACTION_REST_POINT acts in this frame; on a frame that names
// no point they do nothing.
int KitFocusAction(int action, int x, int y);
// Whether a press of KIT_ACTION_CLICK_POINT would do anything in this frame (a greyed-out button
// would not); 1 unless the screen says otherwise after naming the point. A page's own button for
// the action is usable exactly then.
int KitFocusActionUsable(int action, int usable);
// The screen takes Escape (and the pad's B) as "back" in this frame; 1 when one was pressed.
int KitFocusBack();
// A screen of pages: -1 (the page before) or 1 (the page after) when, since the last frame, Left or
// Right went past the last thing that way in its row or the pad's left or right shoulder was
// pressed; 0 otherwise. The focus stays where it was: the screen moves it (KitFocusPlace).
int KitFocusPageTurn();
// Shows the focus on thing `index` of this frame's list (KitFocusTargets), when it shows at all.
int KitFocusPlace(int index);
// 1 when a key or pad button bound to `action` was pressed since the last frame, whatever it did
// there (a screen that names no point still hears of KIT_ACTION_CLICK_POINT); 0 otherwise.
int KitActionPressed(int action);

// ---- the player's own pictures ---------------------------------------------------
// Opens the platform's own picture chooser, titled `title`; what the player picks arrives later
// through KitTakePictureFile, like a file dropped on the window. 0 when a chooser opened, -1 where
// there is none (then only a drop brings a picture).
int KitChoosePicture(const char* title);
// Where, in this frame, a left click (or activating the focus there) calls KitChoosePicture: the
// box x1, y1 to x2, y2 (exclusive). A platform that opens a chooser only inside the player's own
// gesture (a browser) opens it from that gesture, before the game's frame reads it. A frame that
// names no box has none.
int KitPictureChooserBox(int x1, int y1, int x2, int y2);
// The next picture file the player chose or dropped, oldest first: 1 with its path copied into
// `path` (at most `size` bytes with the terminating zero), 0 when none waits or it does not fit.
int KitTakePictureFile(char* path, int size);

// ---- random -----------------------------------------------------------------
int KitRandom(int max);

// ---- drawing ----------------------------------------------------------------
KitColour KitRGB(int r, int g, int b);
int KitBox(int x1, int y1, int x2, int y2, KitColour colour, int filled);
int KitTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColour colour, int filled);
int KitLine(int x1, int y1, int x2, int y2, KitColour colour, int thickness);
int KitBlend(int mode, int amount);
int KitBrightness(int r, int g, int b);
int KitClipRect(int x1, int y1, int x2, int y2);

// ---- images -----------------------------------------------------------------
// A PNG file, its alpha kept; every image is drawn honouring its alpha.
int KitImageFromFile(const char* path);
int KitImageSize(int image, int* width, int* height);
int KitImageDraw(int x, int y, int image);
// The whole image scaled into the rectangle, nearest-neighbour sampling.
int KitImageDrawStretched(int x1, int y1, int x2, int y2, int image);
int KitHandleFree(int handle);

// ---- soft images (pixels in memory) -----------------------------------------
int KitSoftImageFromFile(const char* path);
int KitSoftImageNew(int width, int height);
int KitSoftImageCopyRect(int sx, int sy, int w, int h, int src, int dx, int dy, int dst);
int KitSoftImagePutPixel(int soft, int x, int y, int r, int g, int b, int a);
int KitImageFromSoftImage(int soft);
int KitSoftImageFree(int soft);
int KitSoftImageFreeAll();

// ---- fonts and text (UTF-8) ------------------------------------------------------
// A font: the face by name (the bundled one where the system has none), `size` the character
// height in pixels (<= 0: 16), weight thickness x 100 (0: 400, -1: 600), anti-aliased, no edge.
int KitFontNew(const char* face, int size, int thickness, int italic);
int KitFontFree(int font);
// The width in pixels of the whole text: the pen's advance, where text drawn after it would start.
int KitTextWidth(const char* text, int font);
int KitTextDraw(int x, int y, const char* text, KitColour colour, int font);
int KitFormatTextDraw(int x, int y, KitColour colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int KitFormatTextWidth(int font, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- sound ------------------------------------------------------------------
// A WAV file played on `buffers` voices (1 ... 16) in turn, so it can overlap itself that often.
int KitSoundFromFile(const char* path, int buffers);
int KitSoundPlay(int sound, int mode, int fromStart);
int KitSoundStop(int sound);
int KitSoundVolume(int volume, int sound);
int KitSoundFreeAll();

// ---- dialogs and diagnostics --------------------------------------------------
enum KitMessageKind : int {
    KIT_MESSAGE_OK = 0,          // information, OK button only
    KIT_MESSAGE_ERROR_OK = 1,    // error icon, OK button only
    KIT_MESSAGE_QUESTION_YESNO = 2,  // question icon, Yes and No
};
enum KitMessageAnswer : int {
    KIT_ANSWER_OK = 1,
    KIT_ANSWER_YES = 6,
    KIT_ANSWER_NO = 7,
};
// A modal box with no owner window; returns the button pressed.
int KitMessageBox(const char* text, const char* caption, int kind);
// The words on a question's Yes and No buttons, in the game's language ("はい" and "いいえ" until
// set). The texts must outlive every box.
void KitAnswerLabels(const char* yes, const char* no);
// Debug log, silent unless QUORENTA_DEBUG is set in the environment.
void KitDebugLog(const char* text);
// One line in the headless runner's event log ("F text"); nothing in the window.
void KitLogEvent(const char* text);
