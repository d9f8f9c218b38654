// The desktop beneath SDL on Windows: SDL covers it all but the meaning of its screens' dots per inch.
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

float DesktopDpi(int display)
{
    // The program declares itself aware of each screen's scale, so SDL reads the scale the
    // player chose for that screen (Settings > Display), not its physical density.
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f)) return 0.0f;
    return ddpi;
}
void SilenceAudioDriver() {}

}  // namespace kit
