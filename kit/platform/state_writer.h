// Writes to the store kept out of the frame: queued, the newest of each entry wins, done in order.
#pragma once

#include <string>

namespace kit {

// Queues `data` to replace entry `name` at `place` (kit/platform/state_store.h). Where writes are
// slow a thread of its own does them; a later write or removal of the same entry replaces one not
// yet done. Each distinct failure is reported on stderr once, naming `what` the entry holds.
void QueueStateWrite(const std::string& place, const std::string& name, const std::string& what, std::string data);
void QueueStateRemove(const std::string& place, const std::string& name, const std::string& what);
// Waits until everything queued is done (an orderly end), and stops the thread.
void FinishStateWrites();

}  // namespace kit
