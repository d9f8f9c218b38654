// Definitions of the state shared between the frame loop and the scenes.
#include "game/shared_state.h"

std::int32_t leftHeldFrames = 0;
std::int32_t rightHeldFrames = 0;
bool quitRequested = false;
int uiFont = -1;
int decideSound = -1;
int bgmSound = -1;
