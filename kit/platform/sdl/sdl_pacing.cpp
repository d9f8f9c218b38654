// The SDL2 window's clock: pumping the display only when it has something, and sleeping to the next frame.
#include "kit/platform/sdl/sdl_pacing.h"

#include <SDL.h>

#include "kit/platform/sdl/desktop.h"
#include "kit/system/frame_times.h"

namespace kit {

void SdlPacing::PumpDisplay(bool padsOpen)
{
    const auto now = Clock::now();
    lastPump_ = now;
    const bool afterQuietWait = now - quietWaitEnded_ < std::chrono::milliseconds(1);
    if (now - lastFullPump_ < std::chrono::milliseconds(100) && DisplayQuiet(afterQuietWait)) {
        if (padsOpen) SDL_GameControllerUpdate();
        return;
    }
    SDL_PumpEvents();
    lastFullPump_ = now;
}

void SdlPacing::Pace()
{
    const auto now = Clock::now();
    const auto due = pacer_.Next(now);
    if (due > now) {
        const bool quiet = SleepWatchingDisplay(due);
        const auto woke = Clock::now();
        if (quiet) quietWaitEnded_ = woke;
        FrameWaited(woke - now);
    }
}

}  // namespace kit
