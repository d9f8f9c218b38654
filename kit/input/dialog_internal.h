// Kit internals of the in-window dialog: whether one is open, and the keys it takes.
#pragma once

namespace kit {

bool DialogOpen();
// The Yes and No buttons' words (KitAnswerLabels).
const char* YesLabel();
const char* NoLabel();
// Gives a key press to the open dialog; false when no dialog is open.
bool DialogKey(const char* name, bool alt);

}  // namespace kit
