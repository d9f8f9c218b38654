// Each frame's work time: from one frame's start to the next, less the time spent waiting.
#include "kit/system/frame_times.h"

#include <cstdio>
#include <cstdlib>

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

// Null unless recording is on. BeginFrameTime then returns early, openFrame stays 0, and both
// FrameWaited and EndFrame do nothing.
std::FILE* file = nullptr;
int openFrame = 0;  // 0: no frame running
Clock::time_point frameStart;
Clock::duration waited{};

void EndFrame(Clock::time_point now)
{
    if (openFrame <= 0) return;
    // Starts 16,000 us apart with 12,000 us waited write 4000. Reported waits longer than the span
    // would go negative and are written as 0.
    const auto work = std::chrono::duration_cast<std::chrono::microseconds>(now - frameStart - waited).count();
    std::fprintf(file, "%d %lld\n", openFrame, static_cast<long long>(work < 0 ? 0 : work));
    openFrame = 0;
}

}  // namespace

void FrameWaited(std::chrono::steady_clock::duration wait)
{
    if (openFrame > 0) waited += wait;
}

void OpenFrameTimes()
{
    CloseFrameTimes();
    const char* path = std::getenv("QUORENTA_FRAME_TIMES");
    if (!path || !*path) return;
    file = std::fopen(path, "w");
    if (!file) std::fprintf(stderr, "quorenta: could not write %s\n", path);
}

void CloseFrameTimes()
{
    if (!file) return;
    // No later frame will end the last one, so its line is written here, while the file is still
    // open.
    EndFrame(Clock::now());
    std::fclose(file);
    file = nullptr;
}

void BeginFrameTime(int frame)
{
    if (!file) return;
    const Clock::time_point now = Clock::now();
    // One clock reading ends the old frame and starts the new, so no time falls between them.
    EndFrame(now);
    openFrame = frame;
    frameStart = now;
    waited = {};
}

}  // namespace kit
