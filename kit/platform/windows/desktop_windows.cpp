// The desktop beneath SDL on Windows: SDL covers it all, so there is nothing to add.
#include <thread>

#include "kit/platform/sdl/desktop.h"

namespace kit {

void AttachDisplay(SDL_Window*) {}
void DetachDisplay() {}
void SettleDisplay() {}
bool WindowDestroyedFromOutside() { return false; }
bool IsWindowDestroyedEvent(const SDL_Event&) { return false; }
bool DisplayQuiet(bool) { return false; }

bool SleepWatchingDisplay(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
    return false;
}

float DesktopDpi() { return 0.0f; }
void SilenceAudioDriver() {}

}  // namespace kit
