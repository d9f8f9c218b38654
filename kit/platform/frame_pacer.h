// The game's pace: its frames a second (KitScreenMode, 60 as the game asks) from a steady clock, whatever the display does.
#pragma once

#include <chrono>

#include "kit/platform/backend.h"

namespace kit {

// Every backend that waits between frames asks one of these when the next frame is due. A frame
// late by less than four periods is made up at once; further behind (a stall, a hidden window)
// the pace starts again from now instead of rushing through the missed frames.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static Clock::duration Period() { return std::chrono::nanoseconds(1'000'000'000 / FrameRate()); }

    // The moment the frame after this one is due, given the time now. At or before `now`
    // means at once. The first call is due a period from now.
    Clock::time_point Next(Clock::time_point now)
    {
        const Clock::duration period = Period();
        if (due_ == Clock::time_point{} || due_ + period < now - 4 * period) due_ = now;
        due_ += period;
        return due_;
    }

    // Starts again from `now`: after a wait that is not the game's (a paused window).
    void Restart(Clock::time_point now) { due_ = now; }

private:
    Clock::time_point due_{};
};

}  // namespace kit
