// The kit's store: what the program keeps between runs (the game in progress, the settings), where
// it lives, who may write it, and the writes queued out of the frame.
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
// An entry's name may lead with one folder of the store ("pictures/NAME.png"); writing it makes
// the folder. The plain files of that folder, by name in no set order (the game's temporary files
// left out); empty when there is none.
std::vector<std::string> ListStateFolder(const std::string& place, const std::string& folder);
// Whether this store keeps the player's own pictures: files far beyond what a page's local
// storage holds, so false in the browser.
bool StateKeepsPictures();
// Moves entry `name` aside to `name`.bad (replacing an older one); returns where it went, or "".
std::string SetStateAside(const std::string& place, const std::string& name);
// The window's hooks into the store: the window or page was hidden or lost the focus (a good
// moment to keep what may be lost next), and the player's settings changed. The program sets
// the handlers; backends and keys only call.
void SetStateHandlers(void (*hidden)(), void (*settingsChanged)(bool muted, bool fullscreen));

// Queues `data` to replace entry `name` at `place`. Where writes are
// slow a thread of its own does them; a later write or removal of the same entry replaces one not
// yet done. Each distinct failure is reported on stderr once, naming `what` the entry holds.
void QueueStateWrite(const std::string& place, const std::string& name, const std::string& what, std::string data);
void QueueStateRemove(const std::string& place, const std::string& name, const std::string& what);
// Waits until everything queued is done (an orderly end), and stops the thread.
void FinishStateWrites();

// The player's kept settings put back at start-up: muted and full screen as they were left. The
// settings handler hears of each change as if the player had made it.
void RestoreKeptSettings(bool muted, bool fullscreen);

// The file is there, or on its way (a page fetches some files after the first frame).
bool FileThere(const char* path);

}  // namespace kit
