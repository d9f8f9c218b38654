// State shared between the frame loop and the scenes: the mouse's held counts, the quit request,
// and the font and sounds every screen uses.
#pragma once

#include <cstdint>

// Frames at whose end the button was found down, 0 while it is up; 1 in an Update is a click.
extern std::int32_t leftHeldFrames;
extern std::int32_t rightHeldFrames;
// Set by a scene to end the frame loop straight after its Update.
extern bool quitRequested;
extern int uiFont;
extern int decideSound;
extern int bgmSound;

// The screens that list their clickable things for the keyboard and pad focus (KitFocusTargets).
enum FocusScreen : int { kFocusTitle = 1, kFocusDifficulty = 2, kFocusPicture = 3, kFocusBoard = 4 };
