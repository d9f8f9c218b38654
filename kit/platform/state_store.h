// The store that keeps a game in progress and the settings between runs: where it is, and atomic writes to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kit {

// The place the store lives when nothing overrides it: a folder on the desktop
// ($XDG_STATE_HOME/quorenta or ~/.local/state/quorenta; %LOCALAPPDATA%\Quorenta), the page's own
// storage in the browser. Empty when there is none.
std::string DefaultStatePlace();

// One window keeps the game: the first to take the store's lock. Held: this one keeps, and the
// temporary files that an earlier run left of `entries` were cleared; Elsewhere: another running
// instance holds it; Failed: no lock could be made (an unwritable place), and the writes will
// say why.
enum class StateLock { Held, Elsewhere, Failed };
StateLock LockStatePlace(const std::string& place, const std::vector<std::string>& entries);
// Lets the lock go (an orderly end, or another place chosen).
void UnlockStatePlace();

// Missing: no entry. NotAFile: a link, FIFO, device or the like, never opened for reading (a
// FIFO would block). Folder: a folder stands there. Unreadable: there, but cannot be read
// (no permission, an I/O error); `why` says how.
enum class StateRead { Missing, Read, TooLarge, NotAFile, Folder, Unreadable };
// Reads entry `name` of the store at `place` whole into *data, never blocking; more than `limit`
// bytes is TooLarge. *why, when given, names what stands there or the system's reason.
StateRead ReadState(const std::string& place, const std::string& name, std::size_t limit, std::string* data,
                    std::string* why = nullptr);
// Replaces entry `name` with `data` so that at any instant the store holds the old entry or the
// new one whole, never a part: the new one complete and flushed first in a temporary file of its
// own, then put in place, and the place flushed.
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
