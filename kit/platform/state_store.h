// The store that keeps a game in progress and the settings between runs: where it is, and atomic writes to it.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

// The place the store lives when nothing overrides it: a folder on the desktop
// ($XDG_STATE_HOME/quorenta or ~/.local/state/quorenta; %LOCALAPPDATA%\Quorenta), the page's own
// storage in the browser. Empty when there is none.
std::string DefaultStatePlace();

enum class StateRead { Missing, Read, TooLarge, Failed };
// Reads entry `name` of the store at `place` whole into *data; more than `limit` bytes is TooLarge.
StateRead ReadState(const std::string& place, const std::string& name, std::size_t limit, std::string* data);
// Replaces entry `name` with `data` so that at any instant the store holds the old entry or the
// new one whole, never a part: the new one complete and flushed first, then put in place.
bool WriteStateAtomically(const std::string& place, const std::string& name, const std::string& data,
                          std::string* error);
// Removes entry `name`; true when it is gone (or was never there).
bool RemoveState(const std::string& place, const std::string& name, std::string* error);
// Moves entry `name` aside to `name`.bad (replacing an older one); returns where it went, or "".
std::string SetStateAside(const std::string& place, const std::string& name);
// Writes are quick enough for the frame itself (one storage call in the browser), or slow enough
// (files flushed to disk) to belong on a thread of their own.
bool StateWritesAreQuick();

// The window's hooks into the store: the window or page was hidden or lost the focus (a good
// moment to keep what may be lost next), and the player's settings changed. The program sets
// the handlers; backends and keys only call.
void SetStateHandlers(void (*hidden)(), void (*settingsChanged)(bool muted, bool fullscreen));
void WindowHidden();
void SettingsChanged(bool muted, bool fullscreen);

}  // namespace kit
