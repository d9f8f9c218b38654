// State shared between the frame loop and the scenes.
#pragma once

#include <cstdint>

extern std::int32_t leftHeldFrames;
extern std::int32_t rightHeldFrames;
extern bool quitRequested;
extern int uiFont;
extern int decideSound;
extern int bgmSound;
extern std::int32_t difficulty;

// The screens that list their clickable things for the keyboard and pad focus (KitFocusTargets).
enum FocusScreen : int { kFocusTitle = 1, kFocusDifficulty = 2, kFocusPicture = 3, kFocusBoard = 4 };
