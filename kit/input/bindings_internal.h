// Kit internals of the program's bindings: which action a key or pad button stands for.
#pragma once

#include "kit/input/input.h"

namespace kit {

// The action bound to a key (KitBindKey) or pad button (KitBindPadButton); -1 when none.
int KeyAction(const char* name);
int PadAction(PadButton button);
// Whether the kit does anything with the key: its own keys and the bound ones. A page hands the
// kit only these and leaves the rest to the browser.
bool KeyTaken(const char* name);
// No bindings: at shutdown.
void ResetBindings();

}  // namespace kit
