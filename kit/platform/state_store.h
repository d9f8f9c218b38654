// Kit internals of the store: atomic writes and removals, and the calls the backends make into it.
#pragma once

#include <string>

#include "kit/state.h"

namespace kit {

// Replaces entry `name` with `data` so that at any instant the store holds the old entry or the
// new one whole, never a part: the new one complete and flushed first in a temporary file of its
// own, then put in place, and the place flushed.
bool WriteStateAtomically(const std::string& place, const std::string& name, const std::string& data,
                          std::string* error);
// Removes entry `name`; true when it is gone (or was never there).
bool RemoveState(const std::string& place, const std::string& name, std::string* error);
// Writes are quick enough for the frame itself (one storage call in the browser), or slow enough
// (files flushed to disk) to belong on a thread of their own.
bool StateWritesAreQuick();

// Backends and keys call these; the program's handlers (SetStateHandlers) answer.
void WindowHidden();
void SettingsChanged(bool muted, bool fullscreen);

}  // namespace kit
