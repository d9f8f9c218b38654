// Each frame's work time, for QUORENTA_FRAME_TIMES: everything a frame does except waiting.
#pragma once

#include <chrono>

namespace kit {

// Start-up opens the file named by QUORENTA_FRAME_TIMES (nothing when unset); shutdown closes it.
void OpenFrameTimes();
void CloseFrameTimes();
// Frame `frame` begins now; the frame before it ends here and gets its line.
void BeginFrameTime(int frame);
// Backends report the time they spend waiting (the pacing sleep, an inactive window), which
// does not count as the frame's work.
void FrameWaited(std::chrono::steady_clock::duration wait);

}  // namespace kit
