// Kit internals of the keys: names compared the way keys are named, and the state the keys switch.
#pragma once

namespace kit {

// Key names compare without regard to case ("m" and "M" are one key).
bool KeyIs(const char* name, const char* wanted);
// Windowed and not muted again; at start-up.
void ResetKeys();
void ToggleFullscreen();
// Full screen from the start (KitChangeWindowMode(0)); not kept as the player's choice.
void StartFullscreen();
void ToggleMute();
// A close press now raises the game's question rather than ending the program
// (KitCloseEndsProgram(0)); for page buttons that ask it.
bool CloseAsksFirst();

}  // namespace kit
