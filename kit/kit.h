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

constexpr int KIT_TARGET_BACK = -2;
constexpr int KIT_FRAME_SIZE = 640;

// ---- system, window and frame -------------------------------------------
int KitScreenMode(int width, int height, int bits, int hz);
int KitWindowCaption(const char* text);  // UTF-8
int KitChangeWindowMode(int windowed);
int KitClearColour(int r, int g, int b);
int KitStartup();
int KitDrawTarget(int target);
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

// ---- keyboard and pad focus ---------------------------------------------------
// While keys or a pad play, the mouse position reads as the focused thing. A screen lists its
// clickable things in each frame it takes clicks, before it reads the mouse: `count` points as
// x, y pairs in reading order, `first` the one the focus starts on. `screen` names the screen; a
// screen the last frame did not list starts with no focus.
int KitFocusTargets(int screen, const int* points, int count, int first);
enum KitFocusActionKind : int {
    KIT_FOCUS_UNDO = 0,  // Backspace, U, the pad's X: a left click on this point
    KIT_FOCUS_PEEK = 1,  // P or the pad's Y held: the pointer rests on this point while held
};
int KitFocusAction(int action, int x, int y);
// The screen takes Escape (and the pad's B) as "back" in this frame; 1 when one was pressed.
int KitFocusBack();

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
int KitImageFromFile(const char* path, int flags);
int KitImageSize(int image, int* width, int* height);
int KitImageDraw(int x, int y, int image, int transparent);
int KitImageDrawStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int KitHandleFree(int handle);

// ---- soft images (pixels in memory) -----------------------------------------
int KitSoftImageFromFile(const char* path);
int KitSoftImageNew(int width, int height);
int KitSoftImageCopyRect(int sx, int sy, int w, int h, int src, int dx, int dy, int dst);
int KitSoftImagePutPixel(int soft, int x, int y, int r, int g, int b, int a);
int KitImageFromSoftImage(int soft);
int KitSoftImageFree(int soft);
int KitSoftImageFreeAll();

// ---- fonts and text (UTF-8 text; lengths count bytes the game's way:
//      1 per ASCII character, 2 per other character) ---------------------------
int KitFontNew(const char* face, int size, int thickness, int type, int charset, int edgeSize,
               int italic, int handle);
int KitFontFree(int font);
int KitTextWidth(const char* text, int length, int font);
int KitTextDraw(int x, int y, const char* text, KitColour colour, int font);
int KitFormatTextDraw(int x, int y, KitColour colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int KitFormatTextWidth(int font, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- sound ------------------------------------------------------------------
int KitSoundFromFile(const char* path, int buffers, int unused);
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
// Debug log, silent unless QUORENTA_DEBUG is set in the environment.
void KitDebugLog(const char* text);
// One line in the headless runner's event log ("F text"); nothing in the window.
void KitLogEvent(const char* text);
